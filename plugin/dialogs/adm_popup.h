// KADMPopup: a popup list item filled from a menu resource. The plug-in's menus number their
// entries 1 to n in order, so an entry is named by its position counted from 1.
#pragma once

#include <cstdint>

#include "plugin/dialogs/adm_widget.h"

class KADMPopup : public KADMWidget {
 public:
  // Fills the item's list from menu menuId of the plug-in's resources. Throws the host's code.
  KADMPopup(ADMItemRef item, KADMBaseDialog* ownerDialog, int32_t menuId);

  // The active entry's position counted from 1; 0 when none is active.
  int32_t selectedNumber() const;
  // Makes entry n active. Throws the host's code for an n outside the list.
  void selectNumber(int32_t n);
  // Keeps the user from picking entry n.
  void disableNumber(int32_t n);

 private:
  ADMListRef list() const;
  ADMEntryRef entry(int32_t n) const;
};
