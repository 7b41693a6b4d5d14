/* Groups of art.
   The plug-in takes this suite but calls none of its operations; this host offers it as a
   record with one reserved field. */
#ifndef TARQUEL_SDK_GROUP_SUITE_H
#define TARQUEL_SDK_GROUP_SUITE_H

#ifdef __cplusplus
extern "C" {
#endif

#define kAIGroupSuite "AI Group Suite"
#define kAIGroupSuiteVersion 3

typedef struct AIGroupSuite {
  void* reserved;
} AIGroupSuite;

#ifdef __cplusplus
}
#endif

#endif
