// Items from template controls, and bounds in pixels from dialog units.
#include "platform/dialogs/dialog_error.h"
#include "platform/dialogs/dialog_units.h"
#include "platform/dialogs/template_build_p.h"
#include "tests/dialogs/dialog_fixture.h"

namespace tarquel::dialogs::test {
namespace {

using Layout = DialogTest;

// The state of the dialog after it opened.
DialogState openedState(ScriptedDriver& user, DialogTest& test, int32_t templateId) {
  // Filled from inside the run, since the dialog no longer exists when run returns. The script
  // holds nothing but the inspection, so the dialog ends by itself afterwards.
  DialogState state;
  user.inspect([&](const DialogState& opened) { state = opened; });
  test.run(templateId);
  return state;
}

TEST_F(Layout, EveryControlBecomesAnItemOfItsKind) {
  const DialogState state = openedState(user, *this, KINDS_DIALOG);
  const std::pair<int32_t, ItemKind> kinds[] = {
      {1, ItemKind::PushButton},   {2, ItemKind::PushButton},      {3, ItemKind::Label},
      {4, ItemKind::Slider},       {5, ItemKind::EditField},       {6, ItemKind::CheckBox},
      {7, ItemKind::RadioButton},  {12, ItemKind::GroupBox},       {13, ItemKind::PopupList},
      {14, ItemKind::TextPushButton}, {15, ItemKind::PictureStatic}, {16, ItemKind::Label},
      {17, ItemKind::CheckBox}};
  for (const auto& [id, kind] : kinds) EXPECT_EQ(state.item(id).kind, kind) << "item " << id;
  EXPECT_EQ(state.caption, "Kinds");
  EXPECT_EQ(state.defaultItem, 1);
  EXPECT_EQ(state.cancelItem, 0);
  EXPECT_EQ(state.item(14).text, "Reset");
  EXPECT_FALSE(state.item(18).enabled);
  EXPECT_FALSE(state.item(19).visible);
  // The counterpart of the two lines above: an ordinary item is both enabled and visible.
  EXPECT_TRUE(state.item(3).enabled && state.item(3).visible);
  // The range a slider has before the plug-in sets one.
  EXPECT_EQ(state.item(4).minimum, 0);
  EXPECT_EQ(state.item(4).maximum, 100);
  EXPECT_EQ(state.item(5).text, "0");
}

// Builds from a template written by hand, with no manager and no resource file, so classes and
// styles can be chosen freely.
TEST(TemplateBuild, ControlClassesMatchWithoutRegardToCase) {
  res::DialogTemplate dialogTemplate;
  dialogTemplate.fontName = "MS Sans Serif";
  dialogTemplate.fontSize = 8;
  // The classes are spelled in unusual case on purpose. None of the styles has the WS_VISIBLE bit,
  // which is why item 3 comes out hidden.
  dialogTemplate.items = {{3, "msctls_trackbar32", "", 0x18, 0, 0, 0, 10, 10},
                          {4, "Adm Popup List Type", "", 0, 0, 0, 0, 10, 10},
                          {5, "edit", "12.5", 0, 0, 0, 0, 10, 10}};
  auto dialog = detail::buildDialog(dialogTemplate, 1);
  EXPECT_EQ(dialog->item(3)->kind, ItemKind::Slider);
  EXPECT_EQ(dialog->item(4)->kind, ItemKind::PopupList);
  EXPECT_EQ(dialog->item(5)->kind, ItemKind::EditField);
  EXPECT_EQ(dialog->item(5)->value, 12.5f) << "an edit field starts with the number of its text";
  EXPECT_FALSE(dialog->item(3)->visible) << "no WS_VISIBLE";

  // Only the font size changes, so the throw can come from nothing else. 8 was accepted above; 0
  // and 73 are both refused.
  dialogTemplate.fontSize = 0;
  EXPECT_THROW(detail::buildDialog(dialogTemplate, 1), DialogError);
  dialogTemplate.fontSize = 73;
  EXPECT_THROW(detail::buildDialog(dialogTemplate, 1), DialogError);
}

TEST(DialogUnits, ConvertWithTheFontsBaseUnitsRoundingToTheNearestPixel) {
  EXPECT_EQ(baseUnitsFor("MS Sans Serif", 8).x, 6);
  EXPECT_EQ(baseUnitsFor("MS Sans Serif", 8).y, 13);
  EXPECT_EQ(baseUnitsFor("", 0).x, 8);
  // Base units grow with the font size: 16 points give 26, twice the 13 of 8 points.
  EXPECT_EQ(baseUnitsFor("Tahoma", 16).y, 26);
  const BaseUnits base = kSansSerif8;
  const std::tuple<int32_t, int32_t, int32_t> cases[] = {
      // units, pixels along x, pixels along y
      {50, 75, 81}, {14, 21, 23}, {52, 78, 85}, {12, 18, 20}, {1, 2, 2}, {-14, -21, -23}, {0, 0, 0}};
  // Across, a pixel count is units * 6 / 4, and down it is units * 13 / 8. 14 units give 21 and
  // 22.75, so 23; 1 unit gives 1.5 and 1.625, both 2. Negative values round away from zero in the
  // same way, -22.75 to -23.
  for (const auto& [units, x, y] : cases) {
    EXPECT_EQ(unitsToPixelsX(units, base), x) << units;
    EXPECT_EQ(unitsToPixelsY(units, base), y) << units;
  }
}

TEST_F(Layout, BoundsComeFromDialogUnitsAndTheDialogOpensCentred) {
  const DialogState state = openedState(user, *this, KINDS_DIALOG);
  // 200 x 120 units of "MS Sans Serif" 8 on the 1280 x 1024 screen.
  EXPECT_EQ(state.bounds, (Rect{490, 414, 790, 609}));
  // 10 units are 15 pixels across and 16.25, so 16, down; 50 x 14 units make 75 x 23. The edges
  // follow as 15 + 75 = 90 and 16 + 23 = 39.
  EXPECT_EQ(state.item(1).bounds, (Rect{15, 16, 90, 39}));   // 10,10 50x14: the 75 x 23 button
  // Position and size are rounded apart: 12 units down give 19.5, so 20, and 6 units give 9.75, so
  // 10, with the bottom at 30. Converting the bottom edge, 18 units, in one go would give 29.
  EXPECT_EQ(state.item(4).bounds, (Rect{150, 20, 240, 30}));  // 100,12 60x6
  // In this font a unit is two pixels both ways, so 10,10 50x14 becomes 20,20 with a size of 100 x
  // 28.
  EXPECT_EQ(openedState(user, *this, SYSTEM_FONT_DIALOG).item(1).bounds, (Rect{20, 20, 120, 48}));
}

TEST_F(Layout, MovingKeepsTheSizeAndTheDialogOnTheScreen) {
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    EXPECT_EQ(dialogs->move(dialog, 100, 80), kNoErr);
    ADMRect bounds{};
    dialogs->getBoundsRect(dialog, &bounds);
    EXPECT_EQ(toRect(bounds), (Rect{100, 80, 400, 275}));
    ADMPoint corner{0, 0};
    // The dialog's own origin has to land on the place it was just moved to.
    dialogs->localToScreenPoint(dialog, &corner);
    EXPECT_EQ(corner.x, 100);
    EXPECT_EQ(corner.y, 80);

    // A place remembered on a larger screen: pushed back so that the whole dialog shows.
    dialogs->move(dialog, 5000, -40);
    dialogs->getBoundsRect(dialog, &bounds);
    // The size stays 300 x 195, so the left edge can be at most 1280 - 300 = 980, and the negative
    // top becomes 0.
    EXPECT_EQ(toRect(bounds), (Rect{980, 0, 1280, 195}));

    // Growing the bottom edge keeps the corner; shrinking it back restores the height.
    dialogs->move(dialog, 100, 80);
    dialogs->getBoundsRect(dialog, &bounds);
    // The taller dialog ends at 475, still on the screen, so no push back interferes with the
    // corner.
    bounds.bottom += 200;
    dialogs->setBoundsRect(dialog, &bounds);
    bounds.bottom -= 200;
    dialogs->setBoundsRect(dialog, &bounds);
    ADMRect back{};
    dialogs->getBoundsRect(dialog, &back);
    EXPECT_EQ(toRect(back), (Rect{100, 80, 400, 275}));

    // A place this far out is refused with an error, unlike 5000 above, which is merely pushed
    // back.
    EXPECT_EQ(dialogs->move(dialog, 2000000, 0), kBadParameterErr);
    return kNoErr;
  });
}

TEST_F(Layout, AnItemRectangleTurnedInsideOutBecomesALine) {
  // A group box drawn as a line: its top set below its bottom.
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    ADMItemRef group = item(dialog, 12);
    ADMRect bounds{};
    items->getBoundsRect(group, &bounds);
    // One below the bottom is enough to turn the rectangle inside out.
    bounds.top = bounds.bottom + 1;
    EXPECT_EQ(items->setBoundsRect(group, &bounds), kNoErr);
    ADMRect line{};
    items->getBoundsRect(group, &line);
    // The bottom is brought to the new top, not the top back to the old bottom, so the line lies
    // where the caller put the top edge. Left and right stay as they were.
    EXPECT_EQ(toRect(line), (Rect{bounds.left, bounds.top, bounds.right, bounds.top}));
    return kNoErr;
  });
}

}  // namespace
}  // namespace tarquel::dialogs::test
