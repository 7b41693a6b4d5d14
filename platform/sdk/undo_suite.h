/* Taking back changes to the document.

   Every operation returns kNoErr or an error code and never throws. */
#ifndef TARQUEL_SDK_UNDO_SUITE_H
#define TARQUEL_SDK_UNDO_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIUndoSuite "AI Undo Suite"
#define kAIUndoSuiteVersion 4

typedef struct AIUndoSuite {
  /* Takes back every change made to the document since the host began the current message:
     changed paths, styles and selections, new art (removed again) and removed art (put back).
     It can be called any number of times; a call with nothing to take back does nothing. */
  HostErr (*undoChanges)(void);
} AIUndoSuite;

#ifdef __cplusplus
}
#endif

#endif
