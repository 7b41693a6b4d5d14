/* The views of the current document.

   Every operation returns kNoErr or an error code and never throws:
   - kNotFoundErr: a view the document does not have;
   - kBadParameterErr: a null out-pointer. */
#ifndef TARQUEL_SDK_DOCUMENT_VIEW_SUITE_H
#define TARQUEL_SDK_DOCUMENT_VIEW_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIDocumentViewSuite "AI Document View Suite"
#define kAIDocumentViewSuiteVersion 9

typedef uint32_t HostDocumentView; /* a view of the document; 0 names the current view */

typedef struct AIDocumentViewSuite {
  /* The part of the document that the view shows, in document coordinates, y up. */
  HostErr (*getDocumentViewBounds)(HostDocumentView view, HostRect* bounds);
} AIDocumentViewSuite;

#ifdef __cplusplus
}
#endif

#endif
