/* The host's stored preferences.
   The plug-in takes this suite but calls none of its operations; this host offers it as a
   record with one reserved field. */
#ifndef TARQUEL_SDK_PREFERENCE_SUITE_H
#define TARQUEL_SDK_PREFERENCE_SUITE_H

#ifdef __cplusplus
extern "C" {
#endif

#define kAIPreferenceSuite "AI Preference Suite"
#define kAIPreferenceSuiteVersion 4

typedef struct AIPreferenceSuite {
  void* reserved;
} AIPreferenceSuite;

#ifdef __cplusplus
}
#endif

#endif
