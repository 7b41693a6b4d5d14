/* The host's list of suites.
   The plug-in takes this suite but calls none of its operations; this host offers it as a
   record with one reserved field. */
#ifndef TARQUEL_SDK_SP_SUITES_SUITE_H
#define TARQUEL_SDK_SP_SUITES_SUITE_H

#ifdef __cplusplus
extern "C" {
#endif

#define kSPSuitesSuite "SP Suites Suite"
#define kSPSuitesSuiteVersion 2

typedef struct SPSuitesSuite {
  void* reserved;
} SPSuitesSuite;

#ifdef __cplusplus
}
#endif

#endif
