/* The host's own procedures, for plug-ins that report while they start.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a null pointer, a notification kind other than kStartupNotifyStatus. */
#ifndef TARQUEL_SDK_SP_RUNTIME_SUITE_H
#define TARQUEL_SDK_SP_RUNTIME_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kSPRuntimeSuite "SP Runtime Suite"
#define kSPRuntimeSuiteVersion 5

enum {
  kStartupNotifyStatus = 2 /* a line of text to show while the plug-ins start */
};

/* Called with one of the kinds above, a zero-terminated text and the hostData of the
   record that offered it. */
typedef HostErr (*HostStartupNotifyProc)(int32_t kind, const char* text, void* hostData);

typedef struct HostProcs {
  HostStartupNotifyProc startupNotify;
  void* hostData; /* the host's own, passed back unchanged */
} HostProcs;

typedef struct SPRuntimeSuite {
  /* Fills *procs with the host's procedures. */
  HostErr (*getHostProcs)(HostProcs* procs);
} SPRuntimeSuite;

#ifdef __cplusplus
}
#endif

#endif
