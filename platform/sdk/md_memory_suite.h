/* Memory handles: blocks of bytes that the host owns and names by a 32-bit handle. A handle's
   bytes never move, so the pointer to them stays valid until the handle is disposed.

   Every operation returns kNoErr or an error code and never throws:
   - kNotFoundErr: a handle the host does not know;
   - kBadParameterErr: a null out-pointer;
   - kOutOfMemoryErr: no memory for a block of that size (the largest is kMaxHandleSize). */
#ifndef TARQUEL_SDK_MD_MEMORY_SUITE_H
#define TARQUEL_SDK_MD_MEMORY_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIMdMemorySuite "AI MdMemory Suite"
#define kAIMdMemorySuiteVersion 1

#define kMaxHandleSize (256u * 1024u * 1024u)

typedef struct AIMdMemorySuite {
  /* A new handle of size bytes, all zero. */
  HostErr (*newHandle)(uint32_t size, HostMemory* handle);
  /* Frees the handle; 0 is accepted and does nothing. */
  HostErr (*disposeHandle)(HostMemory handle);
  HostErr (*getHandleSize)(HostMemory handle, uint32_t* size);
  /* The address of the handle's bytes. */
  HostErr (*getHandlePointer)(HostMemory handle, void** data);
} AIMdMemorySuite;

#ifdef __cplusplus
}
#endif

#endif
