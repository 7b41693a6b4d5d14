/* The current document as a whole.

   Every operation returns kNoErr or an error code and never throws. */
#ifndef TARQUEL_SDK_DOCUMENT_SUITE_H
#define TARQUEL_SDK_DOCUMENT_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIDocumentSuite "AI Document Suite"
#define kAIDocumentSuiteVersion 10

typedef struct AIDocumentSuite {
  /* Shows the document as it is now, before the call returns. */
  HostErr (*redrawDocument)(void);
} AIDocumentSuite;

#ifdef __cplusplus
}
#endif

#endif
