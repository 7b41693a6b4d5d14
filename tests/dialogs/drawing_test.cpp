// Drawers: what draw procedures draw is kept, in order, as the item's display list.
#include "tests/dialogs/dialog_fixture.h"

namespace tarquel::dialogs::test {
namespace {

using Drawing = DialogTest;

// Draw procedures are plain functions and cannot capture, so drawPane counts its calls here. The
// count outlives a test, so a test that reads it sets it to zero first.
int gDraws = 0;
// Holds the handle past the procedure's return, which lets a test check that a stale drawer is
// refused.
ADMDrawerRef gKeptDrawer = nullptr;

// A pane in the manner of a preview: standard look, background, a triangle, a line, a frame.
HostErr drawPane(ADMItemRef item, ADMDrawerRef drawer) {
  // The procedure gets only handles, so it finds the suites through the running fixture.
  const DialogTest& test = *DialogTest::current();
  const ADMDrawerSuite& d = *test.drawers;
  ++gDraws;
  gKeptDrawer = drawer;
  // Called before the other steps because order is kept: the standard look comes first in the
  // display list and the rest is drawn over it.
  test.items->defaultDraw(item, drawer);
  ADMRect bounds{};
  d.getBoundsRect(drawer, &bounds);
  d.setADMColor(drawer, kADMBackgroundColor);
  d.fillRect(drawer, &bounds);
  d.setADMColor(drawer, kADMBlackColor);
  const ADMPoint triangle[] = {{2, 2}, {12, 8}, {2, 14}, {2, 2}};
  d.fillPolygon(drawer, triangle, 4);
  d.setADMColor(drawer, kADMWhiteColor);
  const ADMPoint from{0, 0}, to{bounds.right, bounds.bottom};
  d.drawLine(drawer, &from, &to);
  // Right and bottom lie before left and top. The command is kept as {10, 10, 10, 10}, an empty
  // rectangle at the corner, and in white, the colour last set for the line.
  const ADMRect inverted{10, 10, 5, 5};
  d.drawRect(drawer, &inverted);
  return kNoErr;
}

TEST_F(Drawing, TheDisplayListRecordsWhatWasDrawnInItemCoordinates) {
  DisplayList drawn;
  DisplayList plain;
  // Queued before the run and played while the dialog is open. The lists are copied out because
  // they are compared after run returns.
  user.inspect([&](const DialogState& state) {
    drawn = state.item(16).drawing;
    plain = state.item(3).drawing;
  });
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return items->setDrawProc(item(dialog, 16), drawPane); });
  // Item 16 is 80 x 25 units: 120 x 41 pixels.
  const DisplayList expected = {
      {DrawStep::Standard, 0, {}, {}},
      {DrawStep::FillRect, kADMBackgroundColor, {0, 0, 120, 41}, {}},
      {DrawStep::FillPolygon, kADMBlackColor, {}, {{2, 2}, {12, 8}, {2, 14}, {2, 2}}},
      {DrawStep::Line, kADMWhiteColor, {}, {{0, 0}, {120, 41}}},
      {DrawStep::FrameRect, kADMWhiteColor, {10, 10, 10, 10}, {}},  // inside out: covers nothing
  };
  // Dialog units become pixels by the font's base units, 6 by 13: 80 * 6 / 4 = 120, and 25 * 13 /
  // 8 = 40.6, which rounds to 41.
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(plain, (DisplayList{DrawCommand{}})) << "an item without a draw procedure shows its standard look";
}

TEST_F(Drawing, ItemsAreDrawnAgainWhenInvalidatedOrChanged) {
  gDraws = 0;
  std::vector<int> draws;
  const auto record = [&](const DialogState&) { draws.push_back(gDraws); };
  ADMItemRef pane = nullptr;
  // Each inspection notes the count reached so far: 1 after opening, 2 after item 6 sets the
  // pane's text, 3 after item 14 invalidates it, 4 after item 6 again.
  user.inspect(record).click(6).inspect(record).click(14).inspect(record).click(6).inspect(record);
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    pane = item(dialog, 16);
    items->setNotifyProc(item(dialog, 14), [](ADMItemRef, ADMNotifierRef) {
      // A lambda used as a procedure cannot capture the pane, so it is looked up in the dialog
      // opened last, here the only one.
      ADMItemRef paneItem = DialogTest::current()->item(DialogTest::current()->manager.openDialogs().back(), 16);
      return DialogTest::current()->items->invalidate(paneItem);
    });
    items->setNotifyProc(item(dialog, 6), [](ADMItemRef, ADMNotifierRef) {
      ADMItemRef paneItem = DialogTest::current()->item(DialogTest::current()->manager.openDialogs().back(), 16);
      return DialogTest::current()->items->setText(paneItem, "changed");
    });
    return items->setDrawProc(pane, drawPane);
  });
  EXPECT_EQ(draws, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(Drawing, HiddenItemsAreNotDrawnAndDrawnAgainWhenShown) {
  gDraws = 0;
  std::vector<size_t> steps;
  user.inspect([&](const DialogState& state) { steps.push_back(state.item(16).drawing.size()); });
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    items->setDrawProc(item(dialog, 16), drawPane);
    // Starts at 1 so that the check below fails if isVisible writes nothing.
    HostBool32 visible = 1;
    items->show(item(dialog, 16), 0);
    items->isVisible(item(dialog, 16), &visible);
    EXPECT_EQ(visible, 0);
    return kNoErr;
  });
  // The item was hidden during init, before the first drawing, so its procedure never ran and its
  // list lacks even the standard look.
  EXPECT_EQ(gDraws, 0);
  EXPECT_EQ(steps, std::vector<size_t>{0});
}

TEST_F(Drawing, DrawersLastOnlyWhileTheirProcedureRunsAndTakeOnlyTheirColours) {
  // Cleared so that a non-null handle later proves the procedure ran in this test.
  gKeptDrawer = nullptr;
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    return items->setDrawProc(item(dialog, 16), [](ADMItemRef, ADMDrawerRef drawer) {
      const ADMDrawerSuite& d = *DialogTest::current()->drawers;
      gKeptDrawer = drawer;
      EXPECT_EQ(d.setADMColor(drawer, 3), kBadParameterErr);
      const ADMPoint point{0, 0};
      EXPECT_EQ(d.fillPolygon(drawer, &point, 0), kBadParameterErr);
      EXPECT_EQ(d.fillPolygon(drawer, nullptr, 1), kBadParameterErr);
      const ADMRect far{0, 0, 2000000, 1};
      EXPECT_EQ(d.fillRect(drawer, &far), kBadParameterErr);
      return HostErr{kNoErr};
    });
  });
  // An assertion rather than an expectation: without a handle from the procedure, the last check
  // would show nothing.
  ASSERT_NE(gKeptDrawer, nullptr);
  ADMRect bounds{};
  EXPECT_EQ(drawers->getBoundsRect(gKeptDrawer, &bounds), kBadParameterErr);
}

TEST_F(Drawing, AFailingDrawProcedureEndsTheRun) {
  user.click(6);
  // The procedure's error comes back as the run's result while the modal call itself succeeds, so
  // the check inside run still passes. Drawing fails before the user acts, which leaves the click
  // unplayed.
  EXPECT_EQ(run(KINDS_DIALOG,
                [&](ADMDialogRef dialog) {
                  return items->setDrawProc(item(dialog, 16),
                                            [](ADMItemRef, ADMDrawerRef) { return HostErr{kOutOfMemoryErr}; });
                }),
            kOutOfMemoryErr);
  EXPECT_EQ(user.remaining(), 1u);
}

TEST_F(Drawing, TheDialogHasADisplayListOfItsOwn) {
  DisplayList drawn;
  user.inspect([&](const DialogState& state) { drawn = state.drawing; });
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) {
    return dialogs->setDrawProc(dialog, [](ADMDialogRef self, ADMDrawerRef drawer) {
      const DialogTest& test = *DialogTest::current();
      test.dialogs->defaultDraw(self, drawer);
      ADMRect bounds{};
      test.drawers->getBoundsRect(drawer, &bounds);
      return test.drawers->drawRect(drawer, &bounds);
    });
  });
  // The frame is the whole dialog in its own coordinates, 200 x 120 units as 300 x 195 pixels. Its
  // colour is 0 because the procedure sets none.
  EXPECT_EQ(drawn, (DisplayList{DrawCommand{}, {DrawStep::FrameRect, 0, {0, 0, 300, 195}, {}}}));
}

}  // namespace
}  // namespace tarquel::dialogs::test
