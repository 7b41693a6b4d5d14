// "ADM List Suite" and "ADM Entry Suite".
#include "platform/dialogs/suites_p.h"

namespace tarquel::dialogs::detail {

namespace {

// A menuId outside 1 to 65535 makes resourceNumber throw before fillFromMenu is entered, so the
// list keeps the entries it had.
HostErr setMenuID(ADMListRef list, int32_t menuId) {
  return suiteCall([&](Core& core) { core.fillFromMenu(core.list(list), resourceNumber(menuId)); });
}

HostErr numberOfEntries(ADMListRef list, int32_t* count) {
  return suiteCall([&](Core& core) { required(count) = static_cast<int32_t>(core.list(list).entries.size()); });
}

HostErr indexEntry(ADMListRef list, int32_t index, ADMEntryRef* entry) {
  return suiteCall([&](Core& core) {
    // The output is set to null before the list is looked up, so a caller that ignores the error
    // code still finds null after a bad list or index.
    ADMEntryRef& out = required(entry);
    out = nullptr;
    const Item& item = core.list(list);
    // Indexes count from 0: with three entries, 0 to 2 pass while -1 and 3 are refused.
    if (index < 0 || index >= static_cast<int32_t>(item.entries.size())) {
      throw DialogError(kBadParameterErr, where(item) + ": no entry at index " + std::to_string(index) + " among " +
                                              std::to_string(item.entries.size()));
    }
    out = item.entries[index].ref;
  });
}

HostErr getActiveEntry(ADMListRef list, ADMEntryRef* entry) {
  return suiteCall([&](Core& core) {
    const Item& item = core.list(list);
    // A list without an active entry is no failure: the call succeeds and gives null. Only the
    // negative case is tested, so active must otherwise be a valid index into entries.
    required(entry) = item.active < 0 ? nullptr : item.entries[item.active].ref;
  });
}

HostErr select(ADMEntryRef entry, HostBool32 selected) {
  return suiteCall([&](Core& core) { core.selectEntry(core.entry(entry), selected != 0); });
}

HostErr enable(ADMEntryRef entry, HostBool32 enabled) {
  return suiteCall([&](Core& core) { core.enableEntry(core.entry(entry), enabled != 0); });
}

HostErr getIndex(ADMEntryRef entry, int32_t* index) {
  return suiteCall([&](Core& core) { required(index) = static_cast<int32_t>(core.entry(entry).index); });
}

HostErr getID(ADMEntryRef entry, int32_t* entryId) {
  return suiteCall([&](Core& core) {
    // The entry is reached through its item and its position there, the same position that
    // getIndex reports; the id is a separate number stored in the entry.
    const EntryPlace place = core.entry(entry);
    required(entryId) = place.item->entries[place.index].id;
  });
}

}  // namespace

const ADMListSuite kListSuite = {
    .setMenuID = setMenuID,
    .numberOfEntries = numberOfEntries,
    .indexEntry = indexEntry,
    .getActiveEntry = getActiveEntry,
};

const ADMEntrySuite kEntrySuite = {
    .select = select,
    .enable = enable,
    .getIndex = getIndex,
    .getID = getID,
};

}  // namespace tarquel::dialogs::detail
