/* Plain blocks of memory for a plug-in's own records, addressed by pointer. The host frees
   whatever is still allocated when it quits.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a null out-pointer, or a block the host did not hand out;
   - kOutOfMemoryErr: no memory for a block of that size (the largest is kMaxHandleSize,
     md_memory_suite.h). */
#ifndef TARQUEL_SDK_BLOCK_SUITE_H
#define TARQUEL_SDK_BLOCK_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIBlockSuite "AI Block Suite"
#define kAIBlockSuiteVersion 2

typedef struct AIBlockSuite {
  /* A new block of size bytes, all zero, aligned for any type. */
  HostErr (*allocateBlock)(uint32_t size, void** block);
  /* Frees the block; null is accepted and does nothing. */
  HostErr (*disposeBlock)(void* block);
} AIBlockSuite;

#ifdef __cplusplus
}
#endif

#endif
