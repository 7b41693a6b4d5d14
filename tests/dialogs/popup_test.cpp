// Popup lists filled from menus: their entries, the active one, and what the user may pick.
#include "tests/dialogs/dialog_fixture.h"

namespace tarquel::dialogs::test {
namespace {

using Popup = DialogTest;

ADMListRef listOf(DialogTest& test, ADMDialogRef dialog, int32_t itemId) {
  ADMListRef list = nullptr;
  EXPECT_EQ(test.items->getList(test.item(dialog, itemId), &list), kNoErr);
  return list;
}

ADMEntryRef entryAt(DialogTest& test, ADMListRef list, int32_t index) {
  ADMEntryRef entry = nullptr;
  EXPECT_EQ(test.lists->indexEntry(list, index, &entry), kNoErr);
  return entry;
}

// Gives the id of the active entry, or -1 when none is active, because id keeps its starting value
// then.
int32_t activeId(DialogTest& test, ADMListRef list) {
  ADMEntryRef active = nullptr;
  test.lists->getActiveEntry(list, &active);
  int32_t id = -1;
  if (active != nullptr) test.entries->getID(active, &id);
  return id;
}

TEST_F(Popup, EntriesComeFromTheMenusPopupNumberedFromOne) {
  // A copy taken while the dialog is open, so the entries can be compared after the run has ended.
  DialogState opened;
  user.inspect([&](const DialogState& state) { opened = state; });
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    ADMListRef list = listOf(*this, dialog, 13);
    EXPECT_EQ(lists->setMenuID(list, TYPE_MENU), kNoErr);
    int32_t count = 0;
    lists->numberOfEntries(list, &count);
    EXPECT_EQ(count, 4);
    int32_t index = -1, id = -1;
    // Indexes count from 0 and ids from 1: index 2 is "Triangle" with id 3.
    entries->getIndex(entryAt(*this, list, 2), &index);
    entries->getID(entryAt(*this, list, 2), &id);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(activeId(*this, list), 1) << "the first enabled entry is active";
    return kNoErr;
  });
  const ItemState& popup = opened.item(13);
  // The fields are the text, the id, whether the entry is enabled and whether it is a separator.
  const std::vector<EntryState> expected = {
      {"Square", 1, true, false}, {"Spike", 2, true, false}, {"Triangle", 3, true, false},
      {"Selected path", 4, false, false}};  // GRAYED in the menu
  EXPECT_EQ(popup.entries, expected);
  EXPECT_EQ(popup.activeEntry, 1);
}

TEST_F(Popup, TheUserPicksOnlyEnabledEntries) {
  std::vector<int32_t> active;
  const auto record = [&](const DialogState& state) { active.push_back(state.item(13).activeEntry); };
  // The inspection sits between the two picks: it sees entry 3 active, and then the pick of the
  // disabled entry 4 stops the script.
  user.pick(13, 3).inspect(record).pick(13, 4);
  ADMListRef list = nullptr;
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    list = listOf(*this, dialog, 13);
    return lists->setMenuID(list, TYPE_MENU);
  });
  EXPECT_EQ(active, std::vector<int32_t>{3});
  EXPECT_NE(user.failure().find("entry 4 is disabled"), std::string::npos) << user.failure();

  // The menu has four entries, so 0 and 5 lie just outside it on either side. Each gets a driver
  // of its own, because a refused action ends a script.
  for (int32_t number : {0, 5}) {
    ScriptedDriver picker;
    picker.pick(13, number);
    manager.setEventSource(&picker);
    run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return lists->setMenuID(listOf(*this, dialog, 13), TYPE_MENU); });
    EXPECT_NE(picker.failure().find("no entry " + std::to_string(number)), std::string::npos) << picker.failure();
  }
}

TEST_F(Popup, ThePlugInSelectsAndDisablesEntries) {
  std::vector<int32_t> active;
  // The inspection sees what init left behind, and the pick then tries the entry that init
  // disabled.
  user.inspect([&](const DialogState& state) { active.push_back(state.item(13).activeEntry); }).pick(13, 2);
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    ADMListRef list = listOf(*this, dialog, 13);
    lists->setMenuID(list, TYPE_MENU);
    // Index 3 is the grayed "Selected path" with id 4. Only the user is kept from choosing a
    // disabled entry.
    ADMEntryRef disabled = entryAt(*this, list, 3);
    EXPECT_EQ(entries->select(disabled, 1), kNoErr) << "the plug-in may select a disabled entry";
    EXPECT_EQ(activeId(*this, list), 4);
    // Deselecting the active entry does not fall back to another one, so the list may have no
    // active entry at all.
    EXPECT_EQ(entries->select(disabled, 0), kNoErr);
    EXPECT_EQ(activeId(*this, list), -1) << "no entry is active";
    // Index 1 is the entry that the user picks as number 2, and index 2 is the one recorded below
    // as active entry 3.
    entries->enable(entryAt(*this, list, 1), 0);
    entries->select(entryAt(*this, list, 2), 1);
    return kNoErr;
  });
  EXPECT_EQ(active, std::vector<int32_t>{3});
  EXPECT_NE(user.failure().find("entry 2 is disabled"), std::string::npos) << user.failure();
}

TEST_F(Popup, AFlatMenuGivesItsEntriesAndSeparatorsCannotBePicked) {
  DialogState opened;
  user.inspect([&](const DialogState& state) { opened = state; }).pick(13, 2);
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return lists->setMenuID(listOf(*this, dialog, 13), FLAT_MENU); });
  // A separator takes a place in the list but no id, so "Two" has id 2 although it stands third.
  // The user's pick counts places: 2 means the separator, not "Two".
  const std::vector<EntryState> expected = {{"One", 1, true, false}, {"", 0, false, true}, {"Two", 2, true, false}};
  EXPECT_EQ(opened.item(13).entries, expected);
  EXPECT_NE(user.failure().find("entry 2 is disabled"), std::string::npos) << user.failure();
}

TEST_F(Popup, MenusItCannotShowAreRefusedAndOldEntriesGo) {
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    ADMListRef list = listOf(*this, dialog, 13);
    lists->setMenuID(list, TYPE_MENU);
    // Kept across the changes of menu below, to find out when it becomes stale.
    ADMEntryRef old = entryAt(*this, list, 0);
    EXPECT_EQ(lists->setMenuID(list, NESTED_MENU), kBadParameterErr);
    EXPECT_NE(manager.lastError().find("submenu"), std::string::npos) << manager.lastError();
    EXPECT_EQ(lists->setMenuID(list, 4242), kNotFoundErr);
    int32_t count = 0;
    lists->numberOfEntries(list, &count);
    EXPECT_EQ(count, 4) << "a refused menu leaves the entries as they were";

    EXPECT_EQ(lists->setMenuID(list, FLAT_MENU), kNoErr);
    int32_t id = 0;
    // A successful setMenuID replaces the entries, so references taken before it must not be used
    // again.
    EXPECT_EQ(entries->getID(old, &id), kBadParameterErr) << "an entry of the earlier menu";
    ADMEntryRef none = old;
    // The flat menu has three entries, so index 3 is one past the last. The output starts out as
    // non-null to show that it is cleared.
    EXPECT_EQ(lists->indexEntry(list, 3, &none), kBadParameterErr);
    EXPECT_EQ(none, nullptr);
    return kNoErr;
  });
}

}  // namespace
}  // namespace tarquel::dialogs::test
