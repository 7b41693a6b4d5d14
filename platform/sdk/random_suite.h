/* Random numbers.
   The plug-in takes this suite but calls none of its operations; this host offers it as a
   record with one reserved field. */
#ifndef TARQUEL_SDK_RANDOM_SUITE_H
#define TARQUEL_SDK_RANDOM_SUITE_H

#ifdef __cplusplus
extern "C" {
#endif

#define kAIRandomSuite "AI Random Suite"
#define kAIRandomSuiteVersion 3

typedef struct AIRandomSuite {
  void* reserved;
} AIRandomSuite;

#ifdef __cplusplus
}
#endif

#endif
