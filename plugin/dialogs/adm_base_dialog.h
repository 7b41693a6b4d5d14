// KADMBaseDialog: the base of every filter dialog. It is the kit's dialog object with one more
// operation, itemChanged, which the dialog's widgets call when the user changes an item.
#pragma once

#include <cstdint>

#include "platform/sdk/kit/base_adm_dialog.h"

class KADMBaseDialog : public BaseADMDialog {
 public:
  ~KADMBaseDialog() override = default;

  // The user changed the item with this template number (a committed change, or one still in
  // progress for a widget that reports those). Each dialog answers with a switch on the number.
  virtual int32_t itemChanged(int32_t itemId) = 0;
};

// The floating variant: it passes over "ADM Collapse Notifier" (the dialog folded to its title
// bar) and gives every other notifier the default handling. No dialog of the plug-in uses it.
class KADMBaseDialogFloat : public KADMBaseDialog {
 public:
  void notify(ADMNotifierRef notifier) override;
};
