/*
 * Compares a notifier's type string to drop collapse notifiers before the base dialog sees them.
 */
#include "plugin/dialogs/adm_base_dialog.h"

#include <cstring>

#include "plugin/failure/failure.h"
#include "plugin/host/suites.h"

void KADMBaseDialogFloat::notify(ADMNotifierRef notifier) {
  constexpr int32_t kTypeMax = 64;
  // The extra zeroed byte keeps the string terminated for strcmp.
  char type[kTypeMax + 1] = {};
  checkHost(sADMNotifier()->getNotifierType(notifier, type, kTypeMax));
  if (std::strcmp(type, kADMCollapseNotifier) == 0) return;
  KADMBaseDialog::notify(notifier);
}
