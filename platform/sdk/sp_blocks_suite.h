/* The host's own memory blocks.
   The plug-in takes this suite but calls none of its operations; this host offers it as a
   record with one reserved field. */
#ifndef TARQUEL_SDK_SP_BLOCKS_SUITE_H
#define TARQUEL_SDK_SP_BLOCKS_SUITE_H

#ifdef __cplusplus
extern "C" {
#endif

#define kSPBlocksSuite "SP Blocks Suite"
#define kSPBlocksSuiteVersion 2

typedef struct SPBlocksSuite {
  void* reserved;
} SPBlocksSuite;

#ifdef __cplusplus
}
#endif

#endif
