// The Simplify, Smooth and Straighten dialogs through the menu road: what they open with, the
// linked slider and edit field, the preview, OK, Cancel and the remembered place.
#include <gtest/gtest.h>

#include "tests/dialog_roads/dialog_fixture.h"

namespace tarquel::e2e {
namespace {

constexpr const char* kWave = "M 0,0 C 5,3 10,3 15,0 C 20,-3 25,-3 30,0 C 35,3 40,3 45,0 C 50,-3 55,-3 60,0";

struct OpeningCase {
  const char* filter;
  int32_t templateId;
  int32_t slider, edit, checkBox;
  float sliderMinimum, sliderMaximum, editMinimum, editMaximum;
  float shown;  // the default record's value as both items show it
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.filter; }

class SingleSliderOpening : public DialogRoad, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(SingleSliderOpening, ShowsTheRecordInBothItemsWithTheRangesAndPreviewOn) {
  const OpeningCase& c = GetParam();
  t.addPath(kWave);
  keep().click(2);
  EXPECT_EQ(runFromMenu(c.filter), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  const dialogs::DialogState& s = states[0];
  EXPECT_EQ(s.templateId, c.templateId);
  EXPECT_EQ(s.name, "zxc");
  EXPECT_EQ(s.cancelItem, 2);
  const dialogs::ItemState& slider = s.item(c.slider);
  EXPECT_EQ(slider.value, c.shown);
  EXPECT_EQ(slider.minimum, c.sliderMinimum);
  EXPECT_EQ(slider.maximum, c.sliderMaximum);
  const dialogs::ItemState& edit = s.item(c.edit);
  EXPECT_EQ(edit.value, c.shown);
  EXPECT_EQ(edit.minimum, c.editMinimum);
  EXPECT_EQ(edit.maximum, c.editMaximum);
  EXPECT_EQ(edit.decimals, 1);
  EXPECT_EQ(s.item(c.checkBox).text, "Preview");
  EXPECT_EQ(s.item(c.checkBox).value, 1);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SingleSliderOpening,
                         ::testing::Values(OpeningCase{"Tarquel simplify", 16005, 3, 6, 5, 1, 25, 1, 25, 5},
                                           OpeningCase{"Tarquel smooth", 16030, 4, 5, 6, 1, 100, 0, 100, 10},
                                           OpeningCase{"Tarquel straighten", 16040, 4, 5, 6, 0, 100, 0, 100, 100}));

}  // namespace
}  // namespace tarquel::e2e
