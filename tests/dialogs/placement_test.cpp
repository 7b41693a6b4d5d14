// Where a new dialog opens: centred, or beside what the person works on.
#include "platform/dialogs/placement.h"

#include "tests/dialogs/dialog_fixture.h"

namespace tarquel::dialogs::test {
namespace {

// Checks the corner arithmetic on its own through openingCorner, then the same rule end to end:
// the manager is given an Opening, a dialog is run with a scripted user who records the bounds it
// sees, and those bounds are compared with worked numbers. The opening has to be set before the
// run it is to place.
TEST(OpeningCorner, BesideWhatIsKeptClearWhereThereIsSpaceElseCoveringTheLeastOfIt) {
  const Screen screen;  // 1280 x 1024
  const Rect room{0, 100, 1280, 900};
  struct Case {
    const char* what;
    Rect clear;
    Point corner;  // of a 300 x 200 dialog
  };
  // The gap is 16: on the right x is 400 + 16, and the middle y of 400 less half the height gives
  // 300; on the left x is 900 - 16 - 300 = 584. In the last case 1000 + 16 + 300 passes 1280, so
  // the dialog ends at the room's edge, 1280 - 300 = 980, and covers a strip 20 wide.
  const Case cases[] = {
      {"to the right, centred on the middle of what is kept clear", {100, 300, 400, 500}, {416, 300}},
      {"to the right, kept in the room", {100, 120, 400, 200}, {416, 100}},
      {"on the left where the right has no space", {900, 400, 1200, 600}, {584, 400}},
      {"below where neither side has space", {100, 150, 1200, 400}, {500, 416}},
      {"above where only the top has space", {100, 400, 1200, 880}, {500, 184}},
      {"where it covers the least of what fills the room", {0, 100, 1000, 900}, {980, 400}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(openingCorner(300, 200, screen, Opening{room, c.clear}), c.corner) << c.what;
  }
  EXPECT_EQ(openingCorner(300, 200, screen, std::nullopt), (Point{490, 412})) << "no opening: centred";
  EXPECT_EQ(openingCorner(300, 200, screen, Opening{{-500, -500, 200, 150}, {0, 0, 10, 10}}), (Point{0, 0}))
      << "a room larger than the dialog only off the screen: its part on the screen, from its top left";
  EXPECT_EQ(openingCorner(300, 200, screen, Opening{{2000, 0, 2500, 500}, {0, 0, 10, 10}}), (Point{490, 412}))
      << "a room off the screen: centred";
}

using Placement = DialogTest;

TEST_F(Placement, ADialogOpensBesideTheOpeningsClearRectUnlessItMovesItselfAsItStarts) {
  manager.setOpening(Opening{{0, 0, 1280, 1024}, {100, 300, 400, 500}});
  Rect opened;
  user.inspect([&](const DialogState& state) { opened = state.bounds; });
  run(KINDS_DIALOG);
  // The middle y of 400 less half of 195 is 302.5, which comes out as 302.
  EXPECT_EQ(opened, (Rect{416, 302, 716, 497})) << "300 x 195, to the right of the selection";

  user.inspect([&](const DialogState& state) { opened = state.bounds; });
  run(KINDS_DIALOG, [&](ADMDialogRef dialog) { return dialogs->move(dialog, 20, 30); });
  EXPECT_EQ(opened, (Rect{20, 30, 320, 225})) << "where the dialog remembered it was";

  manager.setOpening(std::nullopt);
  user.inspect([&](const DialogState& state) { opened = state.bounds; });
  run(KINDS_DIALOG);
  EXPECT_EQ(opened, (Rect{490, 414, 790, 609}));
}

}  // namespace
}  // namespace tarquel::dialogs::test
