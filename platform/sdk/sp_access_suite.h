/* Access to the loaded plug-ins.
   The plug-in takes this suite but calls none of its operations; this host offers it as a
   record with one reserved field. */
#ifndef TARQUEL_SDK_SP_ACCESS_SUITE_H
#define TARQUEL_SDK_SP_ACCESS_SUITE_H

#ifdef __cplusplus
extern "C" {
#endif

#define kSPAccessSuite "SP Access Suite"
#define kSPAccessSuiteVersion 3

typedef struct SPAccessSuite {
  void* reserved;
} SPAccessSuite;

#ifdef __cplusplus
}
#endif

#endif
