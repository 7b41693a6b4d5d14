// Reading back the resources of the test plug-in's script (tests/loader/test_plugin.rc), as
// GNU windres compiled them.
#include "platform/resources/resource_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "tests/loader/test_plugin_ids.h"
#include "tests/resources/test_files.h"

namespace tarquel::res {
namespace {

// Parses the compiled script anew for each test, so no test depends on what another did with its
// set. A test keeps the set in a local for as long as it reads through the pointers that pipl,
// dialog and menu return.
ResourceSet testResources() {
  return ResourceSet::parse(testing::readBytes(TARQUEL_TEST_RES), "test.res");
}

TEST(ResourceSetTest, StringsByIdKeepTrailingBlanksAndBecomeUtf8) {
  const ResourceSet set = testResources();
  // String tables are stored in blocks of sixteen: string n lies in block n / 16 + 1 at place n %
  // 16. So 16011, 16012 and 16013 share block 1001, at places 11 to 13, while 16020 lies in block
  // 1002.
  EXPECT_EQ(set.string(16011), "Preview");
  EXPECT_EQ(set.string(16012), "Show options  ");
  EXPECT_EQ(set.string(16020), "Reset");
  EXPECT_EQ(set.string(30001), "Tarquel");
  EXPECT_EQ(set.string(17000),
            "Caf\xC3\xA9 \xF0\x9F\x98\x80");           // a surrogate pair is one character
  // A hexadecimal escape swallows every hexadecimal digit that follows it. The exclamation mark
  // ends the last escape here; a letter from a to f in its place would become part of it.
  EXPECT_EQ(set.string(17001), "lone \xEF\xBF\xBD!");  // an unpaired one becomes U+FFFD
  // 16013 shares a block with defined strings; 16 and 0x10000 + 16011 have no block.
  EXPECT_EQ(set.string(16013), std::nullopt);
  EXPECT_EQ(set.string(16), std::nullopt);
  // The sum is 81547, whose low sixteen bits are 16011 again. A lookup that cut the id to sixteen
  // bits would return "Preview" instead of nothing.
  EXPECT_EQ(set.string(0x10000 + 16011), std::nullopt);
}

TEST(ResourceSetTest, PropertyListGivesKindVersionAndEntry) {
  const ResourceSet set = testResources();
  const Pipl* pipl = set.pipl();
  ASSERT_NE(pipl, nullptr);
  EXPECT_EQ(pipl->kind, kPluginKindSPEA);
  // Spelling the code as text also pins the order of its four characters.
  EXPECT_EQ(describeFourCharCode(pipl->kind), "SPEA");
  EXPECT_EQ(pipl->interfaceVersion, 2);
  EXPECT_EQ(pipl->entryName, "PluginMain");
}

TEST(ResourceSetTest, ExtendedDialogTemplateReadsBack) {
  const ResourceSet set = testResources();
  const DialogTemplate* dialog = set.dialog(TEST_DIALOG_EX);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->style, 0x80c800c0u);
  EXPECT_EQ(dialog->exStyle, 0x8u);
  EXPECT_EQ(std::tie(dialog->x, dialog->y, dialog->cx, dialog->cy),
            std::make_tuple(0, 0, 295, 239));
  EXPECT_EQ(dialog->caption, "Crenellate");
  EXPECT_EQ(dialog->fontName, "MS Sans Serif");
  EXPECT_EQ(dialog->fontSize, 8);

  struct Expected {
    uint16_t id;
    std::string className, text;
    int16_t x, y, cx, cy;
    uint32_t lowStyle;  // the control's own style bits
  };
  // Rows are matched to items by position, so they must stand in the order of the template's
  // items.
  const std::vector<Expected> expected = {
      {1, "BUTTON", "OK", 12, 77, 42, 14, 0x0001},  // default push button
      {2, "BUTTON", "Cancel", 62, 77, 42, 14, 0x0000},
      {3, "STATIC", "Distance", 10, 12, 33, 10, 0x0000},
      {TEST_SLIDER, "MSCTLS_TRACKBAR32", "", 43, 15, 76, 6, 0x0018},
      {5, "EDIT", "", 126, 11, 24, 14, 0x0080},
      {TEST_RESET, "ADM TEXT PUSH BUTTON TYPE", "Reset", 113, 77, 42, 14, 0x0000},
      {TEST_TRIANGLE, "ADM PICTURE STATIC TYPE", "#120", 64, 98, 16, 16, 0x0000},
      {TEST_PREVIEW, "BUTTON", "", 104, 97, 45, 13, 0x0003},  // automatic check box
      {TEST_POPUP, "ADM POPUP LIST TYPE", "", 210, 97, 74, 12, 0x0000},
      {22, "BUTTON", "", 163, 0, 8, 120, 0x8007},        // group box with the extra style 0x8000
      {16, "BUTTON", "Tangent", 13, 72, 42, 8, 0x0009},  // automatic radio button
      {0xFFFF, "STATIC", "", 0, 0, 1, 1, 0x0000},        // id -1
  };
  // Ends the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(dialog->items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const DialogItem& item = dialog->items[i];
    const Expected& e = expected[i];
    SCOPED_TRACE("item " + std::to_string(i + 1));
    EXPECT_EQ(item.id, e.id);
    EXPECT_EQ(item.className, e.className);
    EXPECT_EQ(item.text, e.text);
    EXPECT_EQ(std::tie(item.x, item.y, item.cx, item.cy), std::tie(e.x, e.y, e.cx, e.cy));
    EXPECT_EQ(item.style & 0xFFFF, e.lowStyle);
    // Comparing with the whole mask requires both bits; a test for non-zero would let a hidden
    // child window pass.
    EXPECT_EQ(item.style & 0x50000000u, 0x50000000u) << "a visible child window";
  }
  // The popup item carries an extended style and creation data, which must not shift the
  // items after it.
  EXPECT_EQ(dialog->items[8].exStyle, 0x200u);
}

TEST(ResourceSetTest, StandardDialogTemplateReadsBack) {
  const ResourceSet set = testResources();
  const DialogTemplate* dialog = set.dialog(TEST_DIALOG);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->style, 0x80c800c0u);
  EXPECT_EQ(std::tie(dialog->x, dialog->y, dialog->cx, dialog->cy),
            std::make_tuple(10, 20, 224, 52));
  EXPECT_EQ(dialog->caption, "Simplify");
  EXPECT_EQ(dialog->fontName, "MS Sans Serif");
  ASSERT_EQ(dialog->items.size(), 3u);
  EXPECT_EQ(dialog->items[1].className, "MSCTLS_TRACKBAR32");
  EXPECT_EQ(std::tie(dialog->items[2].id, dialog->items[2].x, dialog->items[2].cx),
            std::make_tuple(6, 187, 19));
  // A number that no dialog has gives a null pointer rather than an exception.
  EXPECT_EQ(set.dialog(1), nullptr);
}

TEST(ResourceSetTest, MenuWithNestedPopupSeparatorAndGrayedEntry) {
  const ResourceSet set = testResources();
  const MenuResource* menu = set.menu(TEST_MENU);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->entries.size(), 1u);
  const MenuEntry& type = menu->entries[0];
  EXPECT_EQ(type.text, "Type");
  // Equality, not a bit test: this entry is the last of its level, which the binary template marks
  // with a bit among the entry's flags. That marker must not show up in what the parser reports.
  EXPECT_EQ(type.flags, kMenuPopup);
  ASSERT_EQ(type.children.size(), 4u);
  EXPECT_EQ(std::tie(type.children[0].id, type.children[0].text, type.children[0].flags),
            std::make_tuple(1, "Square", 0));
  EXPECT_EQ(type.children[1].flags, kMenuSeparator);
  EXPECT_EQ(type.children[2].text, "More");
  ASSERT_EQ(type.children[2].children.size(), 1u);
  EXPECT_EQ(std::tie(type.children[2].children[0].id, type.children[2].children[0].flags),
            std::make_tuple(6, kMenuChecked));
  // This entry follows the nested popup, so it reads correctly only if the parser comes back to
  // the outer level after the popup's own last entry.
  EXPECT_EQ(std::tie(type.children[3].id, type.children[3].text, type.children[3].flags),
            std::make_tuple(8, "Selected path", kMenuGrayed));
}

TEST(ResourceSetTest, ExtendedMenuReadsBack) {
  const ResourceSet set = testResources();
  const MenuResource* menu = set.menu(TEST_MENU_EX);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->entries.size(), 3u);
  EXPECT_EQ(std::tie(menu->entries[0].id, menu->entries[0].text), std::make_tuple(1, "Curved"));
  EXPECT_EQ(menu->entries[1].flags, kMenuSeparator);
  const MenuEntry& straight = menu->entries[2];
  // In the extended format a popup can have an id of its own, so 2 is expected here next to the
  // popup flag.
  EXPECT_EQ(std::tie(straight.id, straight.text, straight.flags),
            std::make_tuple(2, "Straight", kMenuPopup));
  ASSERT_EQ(straight.children.size(), 1u);
  // The extended format's grayed state covers both bits, whereas the grayed entry of the standard
  // menu above reads as kMenuGrayed alone.
  EXPECT_EQ(straight.children[0].flags, kMenuGrayed | kMenuDisabled);
}

}  // namespace
}  // namespace tarquel::res
