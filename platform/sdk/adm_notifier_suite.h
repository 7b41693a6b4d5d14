/* Notifiers: what an item tells its notify procedure, and its dialog's, about a change.

   A notifier is valid while the notify procedure it was given to runs.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a notifier the host does not know (null included), a null pointer, a
     negative maximum length. */
#ifndef TARQUEL_SDK_ADM_NOTIFIER_SUITE_H
#define TARQUEL_SDK_ADM_NOTIFIER_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMNotifierSuite "ADM Notifier Suite"
#define kADMNotifierSuiteVersion 2

/* Notifier types. */
#define kADMUserChangedNotifier "ADM User Changed Notifier" /* a change the user committed */
/* A change still in progress, such as a slider being dragged. */
#define kADMIntermediateChangedNotifier "ADM Intermediate Changed Notifier"
/* A floating dialog folded to its title bar; a modal dialog never gets it. */
#define kADMCollapseNotifier "ADM Collapse Notifier"

typedef struct ADMNotifierSuite {
  /* *isType is non-zero when the notifier's type is the zero-terminated type name. */
  HostErr (*isNotifierType)(ADMNotifierRef notifier, const char* type, HostBool32* isType);
  /* The type name, at most maxLength bytes and zero-terminated: type holds maxLength + 1. */
  HostErr (*getNotifierType)(ADMNotifierRef notifier, char* type, int32_t maxLength);
  /* The item that changed; null for a notification of the dialog itself. */
  HostErr (*getItem)(ADMNotifierRef notifier, ADMItemRef* item);
  HostErr (*getDialog)(ADMNotifierRef notifier, ADMDialogRef* dialog);
} ADMNotifierSuite;

#ifdef __cplusplus
}
#endif

#endif
