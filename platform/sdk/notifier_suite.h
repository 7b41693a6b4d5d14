/* Notifications of the host's events.
   The plug-in takes this suite but calls none of its operations; this host offers it as a
   record with one reserved field. */
#ifndef TARQUEL_SDK_NOTIFIER_SUITE_H
#define TARQUEL_SDK_NOTIFIER_SUITE_H

#ifdef __cplusplus
extern "C" {
#endif

#define kAINotifierSuite "AI Notifier Suite"
#define kAINotifierSuiteVersion 2

typedef struct AINotifierSuite {
  void* reserved;
} AINotifierSuite;

#ifdef __cplusplus
}
#endif

#endif
