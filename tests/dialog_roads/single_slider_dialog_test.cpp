// The Simplify, Smooth and Straighten dialogs through the menu road and "Do Action": what they
// open with, the linked slider and edit field, the preview, OK, Cancel, failures and the
// remembered place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dialog_roads/dialog_fixture.h"

namespace tarquel::e2e {
namespace {

using actions::Value;

// Four curves joined at x = 15, 30 and 45, with control points 3 above and below the axis by
// turns. Simplify, Smooth and Straighten with their defaults must each visibly change this path,
// because the preview tests compare the document before and after.
constexpr const char* kWave = "M 0,0 C 5,3 10,3 15,0 C 20,-3 25,-3 30,0 C 35,3 40,3 45,0 C 50,-3 55,-3 60,0";

// The ranges of slider and edit field are kept apart because they can differ: Smooth's slider
// starts at 1 while its edit field goes down to 0.
struct OpeningCase {
  const char* filter;
  int32_t templateId;
  int32_t slider, edit, checkBox;
  float sliderMinimum, sliderMaximum, editMinimum, editMaximum;
  float shown;  // the default record's value as both items show it
};

void PrintTo(const OpeningCase& c, std::ostream* os) { *os << c.filter; }

class SingleSliderOpening : public DialogRoad, public ::testing::WithParamInterface<OpeningCase> {};

// No parameter block is prepared here, so the dialog shows the defaults. The snapshot is taken by
// keep() before item 2 cancels, while the items still hold what they opened with.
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

// The shown numbers are in the dialog's units. Straighten shows 100 for a record that holds 1.0,
// while Simplify and Smooth show the record's number itself.
INSTANTIATE_TEST_SUITE_P(Dialogs, SingleSliderOpening,
                         ::testing::Values(OpeningCase{"Tarquel simplify", 16005, 3, 6, 5, 1, 25, 1, 25, 5},
                                           OpeningCase{"Tarquel smooth", 16030, 4, 5, 6, 1, 100, 0, 100, 10},
                                           OpeningCase{"Tarquel straighten", 16040, 4, 5, 6, 0, 100, 0, 100, 100}));

// Each of the three records: the field shown, then the preview flag and the dialog's place.
constexpr size_t kField = 0, kPreviewField = 4, kDialogX = 8, kDialogY = 12;

// What differs between the three dialogs for the tests below.
struct Dialog {
  const char* filter;
  // Added to kField, kPreviewField, kDialogX or kDialogY, this gives the place of one value in the
  // block.
  size_t record;  // the record's offset in the parameter block
  int32_t slider, edit, checkBox;
  actions::RecordedEvent defaults;  // the action with the default value
};

// The recorded value of each action is the number the dialog shows. For Straighten that is 100
// with the angle unit, not the 1.0 in its record.
const Dialog kSimplify{"Tarquel simplify", kSimplifyRecord, 3, 6, 5,
                       {"ai_plugin_tarquel_simplify", kActionDialogOn,
                        {{key("fltr"), Value::integer(5)}, {key("smpe"), Value::real(5)}}}};
const Dialog kSmooth{"Tarquel smooth", kSmoothRecord, 4, 5, 6,
                     {"ai_plugin_tarquel_smooth", kActionDialogOn,
                      {{key("fltr"), Value::integer(6)}, {key("smth"), Value::real(10)}}}};
const Dialog kStraighten{"Tarquel straighten", kStraightenRecord, 4, 5, 6,
                         {"ai_plugin_tarquel_straighten", kActionDialogOn,
                          {{key("fltr"), Value::integer(7)}, {key("stdg"), Value::real(100, kActionUnitAngle)}}}};

void PrintTo(const Dialog& d, std::ostream* os) { *os << d.filter; }

class SingleSliderRoad : public DialogRoad {
 protected:
  // T must be the type stored at that offset: float at kField, uint8_t at kPreviewField, int32_t
  // at the two places. A wrong type reads other bytes without any error.
  template <typename T>
  T field(const Dialog& d, size_t offset) {
    return t.blockValue<T>(t.filter(d.filter), d.record + offset);
  }
  // Makes the filter's parameter block while the document is still empty, then sets a field.
  template <typename T>
  void setField(const Dialog& d, size_t offset, T value) {
    const HostFilter f = t.filter(d.filter);
    // Creating the block on the first call alone lets calls follow one another: setting the
    // preview flag after the value keeps the value.
    if (t.block(f).empty()) t.createBlock(f);
    t.setBlockValue(f, d.record + offset, value);
  }
  // Returns a copy, so it can be compared after a run has written to the block. The 16 bytes reach
  // from the value to the end of kDialogY, which starts at 12 and is 4 bytes long.
  std::vector<std::byte> record(const Dialog& d) {
    const std::span<std::byte> block = t.block(t.filter(d.filter));
    return {block.begin() + d.record, block.begin() + d.record + 16};
  }
};

struct EditedCase {
  const char* name;
  Dialog dialog;
  float value;  // in the record's field
  uint8_t preview;
  // Given separately because the two items round and limit the same value differently: 0.3333 in
  // Straighten's record puts the slider at 33.33 and the edit field at 33.3.
  float slider, edit;  // shown
};

void PrintTo(const EditedCase& c, std::ostream* os) { *os << c.name; }

class SingleSliderEdited : public SingleSliderRoad, public ::testing::WithParamInterface<EditedCase> {};

TEST_P(SingleSliderEdited, OpensWithTheRecordsValue) {
  const EditedCase& c = GetParam();
  setField<float>(c.dialog, kField, c.value);
  setField<uint8_t>(c.dialog, kPreviewField, c.preview);
  t.addPath(kWave);
  keep().click(2);
  EXPECT_EQ(runFromMenu(c.dialog.filter), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].item(c.dialog.slider).value, c.slider);
  EXPECT_EQ(states[0].item(c.dialog.edit).value, c.edit);
  EXPECT_EQ(states[0].item(c.dialog.checkBox).value, c.preview);
}

// Straighten's record is a fraction and is shown times 100, so 0.25 becomes 25. A value past the
// range is shown at its end: 250 in Smooth's record gives 100 in both items.
INSTANTIATE_TEST_SUITE_P(
    Records, SingleSliderEdited,
    ::testing::Values(EditedCase{"StraightenWhole", kStraighten, 1.0f, 1, 100, 100},
                      EditedCase{"StraightenQuarter", kStraighten, 0.25f, 1, 25, 25},
                      // The edit field shows one decimal place.
                      EditedCase{"StraightenThird", kStraighten, 0.3333f, 0, float(0.3333f * 100), 33.3f},
                      EditedCase{"Simplify", kSimplify, 12, 0, 12, 12},
                      // The slider stops at 1, the edit field goes down to 0.
                      EditedCase{"SmoothNone", kSmooth, 0, 1, 1, 0},
                      EditedCase{"SmoothBeyondTheRange", kSmooth, 250, 0, 100, 100}),
    [](const ::testing::TestParamInfo<EditedCase>& info) { return std::string(info.param.name); });

struct LinkCase {
  const char* name;
  Dialog dialog;
  bool onSlider;   // the value is set on the slider, else typed into the edit field
  // Kept as text because it is typed as it stands into the edit field; for the slider the test
  // turns it into a number.
  const char* value;
  float field;     // the record's field then
  float other;     // the other item's value
  const char* editText;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SingleSliderLinks : public SingleSliderRoad, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SingleSliderLinks, SetTheFieldAndTheOtherItem) {
  const LinkCase& c = GetParam();
  t.addPath(kWave);
  if (c.onSlider) {
    user.setValue(c.dialog.slider, std::stof(c.value));
  } else {
    user.type(c.dialog.edit, c.value);
  }
  // The snapshot comes after the change and before Enter, so it shows the linked item already
  // updated. Enter then acts as OK and writes the record that is read below.
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(c.dialog.filter), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  // The comparison is exact, so the expected values must be computed to the same float: 33 on the
  // slider is divided as a double and then narrowed.
  EXPECT_EQ(field<float>(c.dialog, kField), c.field);
  EXPECT_EQ(states[0].item(c.onSlider ? c.dialog.edit : c.dialog.slider).value, c.other);
  EXPECT_EQ(states[0].item(c.dialog.edit).text, c.editText);
}

// SmoothEdit0 shows that the slider's limit does not reach the record: the slider rests at 1 while
// the field takes the typed 0. SimplifyEdit12_34 shows the opposite for decimals: the record gets
// 12.3, not 12.34.
INSTANTIATE_TEST_SUITE_P(
    Items, SingleSliderLinks,
    ::testing::Values(LinkCase{"SimplifySlider25", kSimplify, true, "25", 25, 25, "25.0"},
                      // The edit field keeps one decimal place of what is typed.
                      LinkCase{"SimplifyEdit12_34", kSimplify, false, "12.34", 12.3f, 12.3f, "12.3"},
                      LinkCase{"StraightenEdit50", kStraighten, false, "50", 0.5f, 50, "50.0"},
                      LinkCase{"StraightenSlider33", kStraighten, true, "33", float(33 / 100.0), 33, "33.0"},
                      // Below the slider's range: the slider stops at 1.
                      LinkCase{"SmoothEdit0", kSmooth, false, "0", 0, 1, "0.0"},
                      LinkCase{"SmoothSlider100", kSmooth, true, "100", 100, 100, "100.0"}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

class SingleSliderPreview : public SingleSliderRoad, public ::testing::WithParamInterface<Dialog> {};

// The document is captured before Enter with no item touched, so the first capture is the work of
// the opening preview alone.
TEST_P(SingleSliderPreview, ShowsTheResultAtOnceAndOkAppliesItOnceAsOneStep) {
  const Dialog& d = GetParam();
  t.addPath(kWave);
  const host::DocumentContent before = t.document().content();
  keepDocument().pressEnter();
  EXPECT_EQ(runFromMenu(d.filter), kNoErr);
  const host::DocumentContent after = t.document().content();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_NE(documents[0], before);
  EXPECT_EQ(documents[0], after) << "the preview shows what OK makes";

  // The host's undo takes back the dialog's run and "AI Go" together.
  EXPECT_TRUE(t.host.undo());
  EXPECT_EQ(t.document().content(), before);
  // Nothing is left to undo, so neither the preview nor adding the path made a step of its own.
  EXPECT_FALSE(t.host.undo());

  // Applied once: the same as playing the action once.
  EXPECT_EQ(t.host.playEvent(d.defaults, false), kNoErr);
  // The undo has put the wave back, so this playback starts from the same path as the dialog did.
  // Had OK run on top of the preview, the filter would have been applied twice and the results
  // would differ.
  EXPECT_EQ(t.document().content(), after);
}

TEST_P(SingleSliderPreview, OffRestoresTheDocumentAndOnShowsItAgain) {
  const Dialog& d = GetParam();
  t.addPath(kWave);
  const host::DocumentContent before = t.document().content();
  // Each capture precedes its click: the first sees the opening preview, the second the preview
  // switched off, the third the preview on again.
  keepDocument().click(d.checkBox);
  keepDocument().click(d.checkBox);
  keepDocument().click(2);
  EXPECT_EQ(runFromMenu(d.filter), kCancelErr);
  ASSERT_EQ(documents.size(), 3u);
  EXPECT_NE(documents[0], before);
  EXPECT_EQ(documents[1], before);
  // Equal to the first preview, so switching it on again starts from the original path and does
  // not build on an earlier result.
  EXPECT_EQ(documents[2], documents[0]);
  EXPECT_EQ(t.document().content(), before);
}

TEST_P(SingleSliderPreview, CancelLeavesTheDocumentAndTheBlockAsTheyWere) {
  const Dialog& d = GetParam();
  // A value other than the default and other than the 20 set below, so a Cancel that wrote either
  // one would be noticed.
  setField<float>(d, kField, 0.5f);
  t.addPath(kWave);
  const host::DocumentContent before = t.document().content();
  const std::vector<std::byte> kept = record(d);
  user.setValue(d.slider, 20).click(2);
  EXPECT_EQ(runFromMenu(d.filter), kCancelErr);
  EXPECT_EQ(t.document().content(), before);
  // Compares the whole 16 bytes, so the preview flag and the dialog's place are covered as well as
  // the value.
  EXPECT_EQ(record(d), kept);
  EXPECT_FALSE(t.host.undo());
}

TEST_P(SingleSliderPreview, RemembersItsPlaceAfterOkButNotAfterCancel) {
  const Dialog& d = GetParam();
  t.addPath(kWave);
  // One script serves two runs: the first uses it up to the Cancel, the second goes on with Enter.
  // The states gather over the runs, so states[1] belongs to the run ended by OK.
  keep().click(2);
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(d.filter), kCancelErr);
  // Still -1, although the dialog was open at a real place on the screen.
  EXPECT_EQ(field<int32_t>(d, kDialogX), -1) << "Cancel keeps the block's place";
  EXPECT_EQ(runFromMenu(d.filter), kNoErr);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(field<int32_t>(d, kDialogX), states[1].bounds.left);
  EXPECT_EQ(field<int32_t>(d, kDialogY), states[1].bounds.top);

  // The block exists by now, so these calls change the place alone. The next run must open exactly
  // there.
  setField<int32_t>(d, kDialogX, 250);
  setField<int32_t>(d, kDialogY, 120);
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(d.filter), kNoErr);
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[2].bounds.left, 250);
  EXPECT_EQ(states[2].bounds.top, 120);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SingleSliderPreview, ::testing::Values(kSimplify, kSmooth, kStraighten),
                         [](const ::testing::TestParamInfo<Dialog>& info) {
                           // Cuts "Tarquel simplify" down to "simplify", because a test name may
                           // not contain a space.
                           return std::string(info.param.filter).substr(std::string("Tarquel ").size());
                         });

// Five straight pieces of 90,000 points in all 450,000: at Simplify's coarsest tolerance, 25,
// some 90,000 samples; at its finest, 1, more than one run takes.
constexpr const char* kVeryLongLine = "M 0,0 L 90000,0 L 180000,0 L 270000,0 L 360000,0 L 450000,0";

class SimplifyRoad : public SingleSliderRoad {
 protected:
  // The order matters: the base class sets up first, the block is made while the document is
  // empty, and the copies come last so that they hold the state just before a dialog opens. The
  // tolerance of 25 lets the opening preview succeed on this long line.
  void SetUp() override {
    SingleSliderRoad::SetUp();
    setField<float>(kSimplify, kField, 25);
    t.addPath(kVeryLongLine);
    before = t.document().content();
    kept = record(kSimplify);
  }
  host::DocumentContent before;
  std::vector<std::byte> kept;
};

TEST_F(SimplifyRoad, ADraggedSliderReportsNothingUntilReleased) {
  // A tolerance of 1, where the drag passes, would fail the preview and end the dialog.
  user.drag(kSimplify.slider, {1, 10, 25});
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(kSimplify.filter), kNoErr);
  EXPECT_TRUE(t.front.shown.empty());
  ASSERT_EQ(states.size(), 1u);
  // The dialog was still open when the drag was over, so the Enter ended it and not a failed
  // preview.
  EXPECT_FALSE(states[0].ended);
  EXPECT_EQ(states[0].item(kSimplify.edit).value, 25);
}

TEST_F(SimplifyRoad, AFailedPreviewEndsTheDialogWithTheDocumentAsItWas) {
  // The script has no closing click, because the failure at tolerance 1 must end the dialog by
  // itself.
  keepDocument().setValue(kSimplify.slider, 1);
  EXPECT_EQ(runFromMenu(kSimplify.filter), kDialogExceptionErr);
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kErrorAlert}));
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_NE(documents[0], before) << "the opening preview ran";
  // The opening preview had changed the document, so this also shows that its result was taken
  // back and not only the failed one.
  EXPECT_EQ(t.document().content(), before);
  EXPECT_EQ(record(kSimplify), kept);
}

// Plays an action with its dialog, changes the value there, and then compares the result with an
// action that carries the changed value from the start.
TEST_F(SingleSliderRoad, DoActionShowsTheRecordedValueAndRunsWithTheOneChosen) {
  t.addPath(kWave);
  const host::DocumentContent before = t.document().content();
  const actions::RecordedEvent half{"ai_plugin_tarquel_straighten", kActionDialogOn,
                                    {{key("fltr"), Value::integer(7)}, {key("stdg"), Value::real(50, kActionUnitAngle)}}};
  // The snapshot is taken before the typing, so it holds the recorded 50 and not the 20 that the
  // run uses.
  keep().type(kStraighten.edit, "20").pressEnter();
  EXPECT_EQ(t.host.playEvent(half, true), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].item(kStraighten.slider).value, 50);
  EXPECT_EQ(states[0].item(kStraighten.edit).value, 50);

  const host::DocumentContent played = t.document().content();
  // Puts the wave back, so that the second playback works on the same path as the first.
  EXPECT_TRUE(t.host.undo());
  EXPECT_EQ(t.document().content(), before);
  const actions::RecordedEvent fifth{"ai_plugin_tarquel_straighten", kActionDialogOn,
                                     {{key("fltr"), Value::integer(7)}, {key("stdg"), Value::real(20, kActionUnitAngle)}}};
  EXPECT_EQ(t.host.playEvent(fifth, false), kNoErr);
  // Equal only if the dialog's 20 replaced the recorded 50 in the first run.
  EXPECT_EQ(t.document().content(), played);
}

}  // namespace
}  // namespace tarquel::e2e
