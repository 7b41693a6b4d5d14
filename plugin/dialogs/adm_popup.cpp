/*
 * Fills a popup from a menu and converts between entry numbers counted from 1 and the host's
 * indices counted from 0. The list is fetched from the item at each use, not stored.
 */
#include "plugin/dialogs/adm_popup.h"

#include "plugin/failure/failure.h"
#include "plugin/host/suites.h"

KADMPopup::KADMPopup(ADMItemRef item, KADMBaseDialog* ownerDialog, int32_t menuId) : KADMWidget(item, ownerDialog) {
  checkHost(sADMList()->setMenuID(list(), menuId));
}

ADMListRef KADMPopup::list() const {
  ADMListRef list = nullptr;
  checkHost(sADMItem()->getList(itemRef(), &list));
  return list;
}

ADMEntryRef KADMPopup::entry(int32_t n) const {
  ADMEntryRef entry = nullptr;
  // Entry 1 is index 0.
  checkHost(sADMList()->indexEntry(list(), n - 1, &entry));
  return entry;
}

int32_t KADMPopup::selectedNumber() const {
  ADMEntryRef active = nullptr;
  checkHost(sADMList()->getActiveEntry(list(), &active));
  // 0 cannot be mistaken for an entry, as numbers start at 1.
  if (active == nullptr) return 0;
  int32_t index = 0;
  checkHost(sADMEntry()->getIndex(active, &index));
  return index + 1;
}

void KADMPopup::selectNumber(int32_t n) { checkHost(sADMEntry()->select(entry(n), 1)); }

void KADMPopup::disableNumber(int32_t n) { checkHost(sADMEntry()->enable(entry(n), 0)); }
