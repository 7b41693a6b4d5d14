/* Dialog groups: the names under which dialogs are known, so that a front end can keep the
   place of each dialog by name.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a dialog the host does not know (null included), a null pointer, a
     negative maximum length. */
#ifndef TARQUEL_SDK_ADM_DIALOG_GROUP_SUITE_H
#define TARQUEL_SDK_ADM_DIALOG_GROUP_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMDialogGroupSuite "ADM Dialog Group Suite"
#define kADMDialogGroupSuiteVersion 1

typedef struct ADMDialogGroupSuite {
  /* The name the dialog was made with, at most maxLength bytes (never cut inside a
     character) and zero-terminated: name holds maxLength + 1 bytes. */
  HostErr (*getDialogName)(ADMDialogRef dialog, char* name, int32_t maxLength);
} ADMDialogGroupSuite;

#ifdef __cplusplus
}
#endif

#endif
