// The Roughen dialog through the menu road and "Do Action": what it opens with, the square-law
// sliders and their edit fields, the direction modes, the preview, OK, Cancel, failures and
// the remembered place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dialogs/dialog_units.h"
#include "tests/dialog_roads/dialog_fixture.h"

namespace tarquel::e2e {
namespace {

using actions::Value;

// The name the menu road looks the filter up by. Played events use the plug-in event and an "fltr"
// number instead, so the two roads do not share this string.
constexpr const char* kRoughen = "Tarquel polar noise";
// A short wave of four joined curves, small enough to be roughened even at the finest detail, so a
// failure in these tests comes from the long line and not from this path.
constexpr const char* kWave = "M 0,0 C 5,3 10,3 15,0 C 20,-3 25,-3 30,0 C 35,3 40,3 45,0 C 50,-3 55,-3 60,0";
// A line that crosses some 1,700 grid lines at the default detail of 3 and some 10,000 at the
// finest detail, 0.5: too many for one path object.
constexpr const char* kLongLine = "M 0.1,0.2 L 3000.3,2000.7";

// The dialog's items.
constexpr int32_t kSizeSlider = 4, kSizeEdit = 5, kDetailSlider = 8, kDetailEdit = 9;
constexpr int32_t kPreview = 10, kSelected = 11, kAngleLabel = 12, kAngleSlider = 13, kAngleEdit = 14;
constexpr int32_t kTangent = 16, kCentre = 17, kFixed = 18, kSmooth = 20, kCentreVaries = 21, kSeparator = 22;

// The fields of the Roughen record, from its start in the parameter block.
constexpr size_t kSize = 0, kDetail = 4, kAngleType = 8, kAngleOffset = 12, kCentreVariesField = 16,
                 kSmoothField = 17, kPreviewField = 18, kSelectedField = 19, kDialogX = 20, kDialogY = 24;

// The slider positions of the square-law scales, as the dialog computes them: each quotient
// rounded to a 32-bit float before its root.
float sizeSlider(float size) { return float(std::sqrt(double(float(size / 200.0))) * 200); }
// The slider's place for a detail read from the record, with no half step added: a detail of 8
// gives sqrt(0.16) * 50, about 20, and the default 3 gives about 12.25.
float detailSliderOpening(float detail) { return float(std::sqrt(double(float(detail / 50.0))) * 50); }
// The slider's place after typing in the edit field: a detail of 8 gives about 20.5. The result is
// not held to the slider's range, so 50 gives 50.5 here while the slider itself stops at 50.
float detailSliderFromEdit(float detail) { return float(std::sqrt(double(float(detail / 50.0))) * 50 + 0.5); }
// The way back from slider to detail, which is not the inverse of the two above. Position 0 gives
// 0.5, the finest detail; 20 gives about 8.66; 50 gives about 51.5, which is past the edit field's
// maximum.
float detailFromSlider(float s) { return float((s / 49.5) * (s / 49.5) * 50 + 0.5); }

// Builds a played event from the values the tests vary. Centre-varies is fixed at false, and the
// event has no key for the preview and selected flags or the dialog's place, so a test cannot set
// those through it.
actions::RecordedEvent roughenEvent(float size, float detail, int32_t angleType, float angle, bool smooth) {
  return {"ai_plugin_tarquel_polarnoise",
          kActionDialogOn,
          {{key("fltr"), Value::integer(2)},
           {key("pnsz"), Value::real(size)},
           {key("pndt"), Value::real(detail)},
           {key("pnat"), Value::integer(angleType)},
           {key("pnoa"), Value::real(angle)},
           {key("pncv"), Value::boolean(false)},
           {key("pnsm"), Value::boolean(smooth)}}};
}

// Adds typed access to the Roughen record inside the filter's parameter block. The helpers look
// the filter up and reach the block afresh on each call, so they see what the latest run left
// there.
class RoughenDialog : public DialogRoad {
 protected:
  // The filter's parameter block, made with the defaults while the document is empty.
  HostFilter madeBlock() {
    // Tests that edit or copy the record before their first run call this first, so that there is
    // a block holding the defaults to work on.
    const HostFilter f = t.filter(kRoughen);
    t.createBlock(f);
    return f;
  }
  // T must have the width of the field: float or int32_t for the four-byte fields, uint8_t for the
  // flags. The four flags sit in adjacent bytes, so reading one as int32_t would mix in its
  // neighbours.
  template <typename T>
  T field(size_t offset) {
    return t.blockValue<T>(t.filter(kRoughen), kRoughenRecord + offset);
  }
  // The same width rule holds for writing, which is why callers name T: a plain 1 would deduce int
  // and overwrite the flags next to the one meant.
  template <typename T>
  void setField(size_t offset, T value) {
    t.setBlockValue(t.filter(kRoughen), kRoughenRecord + offset, value);
  }
  // Returns a copy, not a view, so a record taken before a run can be compared with the one after
  // it. The 28 bytes end with the last field, kDialogY at 24 plus its four bytes.
  std::vector<std::byte> record() {
    const std::span<std::byte> block = t.block(t.filter(kRoughen));
    return {block.begin() + kRoughenRecord, block.begin() + kRoughenRecord + 28};
  }
};

TEST_F(RoughenDialog, OpensTheDefaultRecordOnTheSquareLawScales) {
  t.addPath(kWave);
  // The script runs in order: the state is kept while the dialog is open and untouched, then item
  // 2, Cancel, closes it.
  keep().click(2);
  EXPECT_EQ(runFromMenu(kRoughen), kCancelErr);
  // An ASSERT, because the lines below index states[0] and must not run if the script never
  // reached the keep.
  ASSERT_EQ(states.size(), 1u);
  const dialogs::DialogState& s = states[0];
  EXPECT_EQ(s.templateId, 16110);
  EXPECT_EQ(s.name, "zxc");
  EXPECT_EQ(s.caption, "Roughen");
  EXPECT_EQ(s.cancelItem, 2);

  struct Shown {
    int32_t item;
    float value, minimum, maximum;
  };
  // The default size 100 is half the range, yet its slider stands at sqrt(0.5) * 200, about 141,
  // because of the square law. The angle is linear, so its slider and edit field agree.
  for (const Shown& e : {Shown{kSizeSlider, float(std::sqrt(0.5) * 200), 0, 200}, Shown{kSizeEdit, 100, 0, 200},
                         Shown{kDetailSlider, detailSliderOpening(3), 0, 50}, Shown{kDetailEdit, 3, 0.5f, 50},
                         Shown{kAngleSlider, 90, 0, 180}, Shown{kAngleEdit, 90, 0, 180}}) {
    SCOPED_TRACE(e.item);
    const dialogs::ItemState& item = s.item(e.item);
    EXPECT_EQ(item.value, e.value);
    EXPECT_EQ(item.minimum, e.minimum);
    EXPECT_EQ(item.maximum, e.maximum);
    if (item.kind == dialogs::ItemKind::EditField) {
      EXPECT_EQ(item.decimals, 1);
    }
  }
  // Checks the same slider against a written-out number, 3 / 50 as a float, so that a mistake in
  // the helper cannot hide in both sides of the comparison.
  EXPECT_EQ(s.item(kDetailSlider).value, float(std::sqrt(double(0.06f)) * 50));

  for (const auto& [item, on] : std::vector<std::pair<int32_t, bool>>{{kTangent, false}, {kCentre, false},
                                                                     {kFixed, true}, {kPreview, true},
                                                                     {kSelected, true}, {kSmooth, false},
                                                                     {kCentreVaries, false}}) {
    EXPECT_EQ(s.item(item).value, on ? 1 : 0) << "item " << item;
  }
  // The default mode is Fixed, which uses the angle, so the angle items are live; centre-varies
  // belongs to the Centre mode and is greyed.
  EXPECT_TRUE(s.item(kAngleLabel).enabled);
  EXPECT_TRUE(s.item(kAngleSlider).enabled);
  EXPECT_TRUE(s.item(kAngleEdit).enabled);
  EXPECT_FALSE(s.item(kCentreVaries).enabled);

  // The separator, a group box 10 units high from y = 43, is squeezed to a line just below
  // its bottom edge.
  const dialogs::Rect line = s.item(kSeparator).bounds;
  // The bottom edge is converted from units to pixels as one sum, 53, and the one pixel is added
  // afterwards. Converting 43 and 10 separately could round differently.
  EXPECT_EQ(line.top, dialogs::unitsToPixelsY(43 + 10, dialogs::kSansSerif8) + 1);
  EXPECT_EQ(line.height(), 0);
  EXPECT_EQ(line.width(), dialogs::unitsToPixelsX(238, dialogs::kSansSerif8));
}

TEST_F(RoughenDialog, OpensAnEditedRecord) {
  madeBlock();
  // Each value from here to the selected flag differs from its default, so a control that ignored
  // the record and showed the default would be caught.
  setField<float>(kSize, 50);
  setField<float>(kDetail, 0.5f);
  setField<int32_t>(kAngleType, 2);
  setField<float>(kAngleOffset, 30);
  setField<uint8_t>(kCentreVariesField, 1);
  setField<uint8_t>(kSmoothField, 1);
  setField<uint8_t>(kPreviewField, 0);
  setField<uint8_t>(kSelectedField, 0);
  t.addPath(kWave);
  keep().click(2);
  EXPECT_EQ(runFromMenu(kRoughen), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  const dialogs::DialogState& s = states[0];
  // 50 / 200 is 0.25, its root 0.5, and times 200 that is exactly 100, so a plain number can stand
  // here; the detail slider needs the helper.
  EXPECT_EQ(s.item(kSizeSlider).value, 100);
  EXPECT_EQ(s.item(kSizeEdit).value, 50);
  EXPECT_EQ(s.item(kDetailSlider).value, detailSliderOpening(0.5f));
  EXPECT_EQ(s.item(kDetailEdit).value, 0.5f);
  EXPECT_EQ(s.item(kAngleSlider).value, 30);
  EXPECT_EQ(s.item(kAngleEdit).value, 30);
  for (const auto& [item, on] : std::vector<std::pair<int32_t, bool>>{{kTangent, false}, {kCentre, true},
                                                                     {kFixed, false}, {kPreview, false},
                                                                     {kSelected, false}, {kSmooth, true},
                                                                     {kCentreVaries, true}}) {
    EXPECT_EQ(s.item(item).value, on ? 1 : 0) << "item " << item;
  }
}

// One mode test: the mode in the record, an optional click, and what must then be on, enabled and
// recorded. Zero can mean "none" for clicked and on because no item used here has that number.
struct ModeCase {
  const char* name;
  int32_t angleType;  // in the record as the dialog opens
  int32_t clicked;    // a radio button clicked then, or 0
  int32_t on;         // the radio button that is on, or 0 for none
  bool angleItems, centreVaries;  // enabled
  int32_t recorded;   // angleType after OK
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

// Uses WithParamInterface rather than TestWithParam, because the base fixture already derives from
// Test and a second Test base would be ambiguous.
class RoughenModes : public RoughenDialog, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RoughenModes, EnableTheAngleItemsForFixedAndCentreVariesForCentre) {
  const ModeCase& c = GetParam();
  madeBlock();
  setField<int32_t>(kAngleType, c.angleType);
  t.addPath(kWave);
  // With no click the state kept next is the one the dialog opened with; with a click it is the
  // state after the change of mode.
  if (c.clicked != 0) user.click(c.clicked);
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(kRoughen), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  const dialogs::DialogState& s = states[0];
  // For the unknown mode c.on is 0, which matches none of the three buttons, so all of them must
  // be off.
  for (int32_t button : {kTangent, kCentre, kFixed}) {
    EXPECT_EQ(s.item(button).value, button == c.on ? 1 : 0) << "radio button " << button;
  }
  for (int32_t item : {kAngleLabel, kAngleSlider, kAngleEdit}) {
    EXPECT_EQ(s.item(item).enabled, c.angleItems) << "item " << item;
  }
  EXPECT_EQ(s.item(kCentreVaries).enabled, c.centreVaries);
  // Read after OK, so it shows what was written back. The unknown mode 7 must come through
  // unchanged when no button is clicked.
  EXPECT_EQ(field<int32_t>(kAngleType), c.recorded);
}

// Mode 7 leaves both the angle items and centre-varies enabled, a pairing none of the known modes
// gives. The case names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, RoughenModes,
    ::testing::Values(ModeCase{"OpensTangent", 1, 0, kTangent, false, false, 1},
                      ModeCase{"OpensCentre", 2, 0, kCentre, false, true, 2},
                      ModeCase{"OpensAnUnknownModeWithNoButtonOnAndTheItemsAsTheyAre", 7, 0, 0, true, true, 7},
                      ModeCase{"FixedToTangent", 3, kTangent, kTangent, false, false, 1},
                      ModeCase{"FixedToCentre", 3, kCentre, kCentre, false, true, 2},
                      ModeCase{"TangentToFixed", 1, kFixed, kFixed, true, false, 3}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// One link test: a value set on one item, then the exact value expected in the record and the
// value shown by the item linked to it. The last two may differ by rounding or by the item's
// range.
struct LinkCase {
  const char* name;
  int32_t item;
  float value;     // set on the item
  size_t field;    // of the record
  float expected;  // in the field
  int32_t other;   // the linked item
  float shown;     // its value then
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class RoughenLinks : public RoughenDialog, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(RoughenLinks, SetTheFieldAndTheOtherItem) {
  const LinkCase& c = GetParam();
  t.addPath(kWave);
  // No block is made beforehand, so each case starts from the default record and changes a single
  // item.
  user.setValue(c.item, c.value);
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(kRoughen), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  // The record is compared exactly, not as displayed: detail slider 20 must store about 8.66
  // although the edit field shows 8.7.
  EXPECT_EQ(field<float>(c.field), c.expected);
  EXPECT_EQ(states[0].item(c.other).value, c.shown);
}

// Slider 100 gives (100 / 200) squared * 200 = 50. Typing detail 8 moves its slider to 20.5, which
// would convert back to about 9.08; the record must still hold 8, so moving the linked item must
// not feed back into the field.
INSTANTIATE_TEST_SUITE_P(
    Items, RoughenLinks,
    ::testing::Values(
        LinkCase{"SizeSlider100", kSizeSlider, 100, kSize, 50, kSizeEdit, 50},
        LinkCase{"SizeSlider200", kSizeSlider, 200, kSize, 200, kSizeEdit, 200},
        LinkCase{"SizeEdit50", kSizeEdit, 50, kSize, 50, kSizeSlider, 100},
        LinkCase{"SizeEdit12", kSizeEdit, 12, kSize, 12, kSizeSlider, sizeSlider(12)},
        LinkCase{"DetailSlider0", kDetailSlider, 0, kDetail, 0.5f, kDetailEdit, 0.5f},
        // Beyond the edit field's maximum, which then shows 50.
        LinkCase{"DetailSlider49_5", kDetailSlider, 49.5f, kDetail, 50.5f, kDetailEdit, 50},
        LinkCase{"DetailSlider50", kDetailSlider, 50, kDetail, detailFromSlider(50), kDetailEdit, 50},
        LinkCase{"DetailSlider20", kDetailSlider, 20, kDetail, detailFromSlider(20), kDetailEdit, 8.7f},
        // The edit field's formula puts the slider half a step further than the opening one.
        LinkCase{"DetailEdit8", kDetailEdit, 8, kDetail, 8, kDetailSlider, detailSliderFromEdit(8)},
        LinkCase{"DetailEdit50", kDetailEdit, 50, kDetail, 50, kDetailSlider, 50},
        LinkCase{"AngleSlider45", kAngleSlider, 45, kAngleOffset, 45, kAngleEdit, 45},
        LinkCase{"AngleEdit120", kAngleEdit, 120, kAngleOffset, 120, kAngleSlider, 120}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(RoughenDialog, CheckBoxesSetTheirFields) {
  t.addPath(kWave);
  // Each click flips a flag from its default: selected and preview go from 1 to 0, smooth from 0
  // to 1. Centre-varies is not clicked and must stay 0.
  user.click(kSelected).click(kSmooth).click(kPreview).pressEnter();
  EXPECT_EQ(runFromMenu(kRoughen), kNoErr);
  EXPECT_EQ(field<uint8_t>(kSelectedField), 0);
  EXPECT_EQ(field<uint8_t>(kSmoothField), 1);
  EXPECT_EQ(field<uint8_t>(kPreviewField), 0);
  EXPECT_EQ(field<uint8_t>(kCentreVariesField), 0);
}

TEST_F(RoughenDialog, ADraggedSliderReportsNothingUntilReleased) {
  t.addPath(kWave);
  // The long line turns an early report into a visible failure. It passes at the opening detail of
  // 3 and at the released position, about 8.66, but not at 0.5.
  t.addPath(kLongLine);
  // Detail 0.5, where the drag passes, would fail the preview and end the dialog.
  user.drag(kDetailSlider, {0, 10, 20});
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(kRoughen), kNoErr);
  EXPECT_TRUE(t.front.shown.empty());
  ASSERT_EQ(states.size(), 1u);
  // Shows that the dialog was still open after the drag, so no preview had failed on the way.
  EXPECT_FALSE(states[0].ended);
  EXPECT_EQ(states[0].item(kDetailEdit).value, 8.7f);
  EXPECT_EQ(field<float>(kDetail), detailFromSlider(20));
}

TEST_F(RoughenDialog, PreviewShowsTheResultAtOnceAndOkAppliesItOnceAsOneStep) {
  t.addPath(kWave);
  t.addPath("M 0,0 C 10,20 30,20 40,0 C 50,-20 70,-20 80,0 Z");
  const host::DocumentContent before = t.document().content();
  // The document is kept before Enter, so documents[0] holds the preview and can be compared with
  // what OK leaves.
  keepDocument().pressEnter();
  EXPECT_EQ(runFromMenu(kRoughen), kNoErr);
  const host::DocumentContent after = t.document().content();
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_NE(documents[0], before);
  EXPECT_EQ(documents[0], after) << "the preview shows what OK makes";

  // The host's undo takes back the dialog's run and "AI Go" together.
  EXPECT_TRUE(t.host.undo());
  EXPECT_EQ(t.document().content(), before);
  // A second undo finds nothing, which proves that the preview and the final run left one step and
  // not two.
  EXPECT_FALSE(t.host.undo());

  // Applied once: the same as playing the action once.
  EXPECT_EQ(t.host.playEvent(roughenEvent(100, 3, 3, 90, false), false), kNoErr);
  // The document is back to its original here, so equal results mean that OK did not roughen an
  // already roughened preview. This relies on the same input and values giving the same noise each
  // time.
  EXPECT_EQ(t.document().content(), after);
}

TEST_F(RoughenDialog, EveryChangeRerunsThePreviewAndPreviewOffRestoresTheDocument) {
  t.addPath(kWave);
  const host::DocumentContent before = t.document().content();
  // Each keep comes before its click, so documents[0] is the opening preview and documents[i]
  // shows the effect of the i-th click. The closing Cancel has no copy of its own and is checked
  // on the document itself.
  keepDocument().click(kSmooth);
  keepDocument().click(kTangent);
  keepDocument().click(kPreview);
  keepDocument().click(kPreview);
  keepDocument().click(2);
  EXPECT_EQ(runFromMenu(kRoughen), kCancelErr);
  ASSERT_EQ(documents.size(), 5u);
  EXPECT_NE(documents[0], before);
  EXPECT_NE(documents[1], documents[0]) << "smooth";
  EXPECT_NE(documents[2], documents[1]) << "tangent";
  EXPECT_EQ(documents[3], before) << "preview off";
  // Equality with the preview before the switch shows that the rerun starts from the original
  // document, and that smooth and tangent were remembered while the preview was off.
  EXPECT_EQ(documents[4], documents[2]) << "preview on again";
  EXPECT_EQ(t.document().content(), before);
}

TEST_F(RoughenDialog, CancelLeavesTheDocumentAndTheBlockAsTheyWere) {
  madeBlock();
  t.addPath(kWave);
  const host::DocumentContent before = t.document().content();
  // Taken after madeBlock and before the run, so it is the default record that the dialog's edits
  // must not reach.
  const std::vector<std::byte> kept = record();
  // The preview is on by default, so these changes also alter the document while the dialog is
  // open; Cancel has to take back more than the record.
  user.setValue(kSizeSlider, 30).click(kTangent).click(kSmooth).click(2);
  EXPECT_EQ(runFromMenu(kRoughen), kCancelErr);
  EXPECT_EQ(t.document().content(), before);
  EXPECT_EQ(record(), kept);
  // Cancel must leave no undo step behind, not even one that changes nothing.
  EXPECT_FALSE(t.host.undo());
}

TEST_F(RoughenDialog, RemembersItsPlaceAfterOkButNotAfterCancel) {
  t.addPath(kWave);
  // One script serves two runs: the first dialog uses up the keep and the Cancel, the second goes
  // on with the keep and Enter.
  keep().click(2);
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(kRoughen), kCancelErr);
  // -1 is the value from before any OK; a cancelled dialog must not replace it with the place
  // where it was shown.
  EXPECT_EQ(field<int32_t>(kDialogX), -1) << "Cancel keeps the block's place";
  EXPECT_EQ(runFromMenu(kRoughen), kNoErr);
  ASSERT_EQ(states.size(), 2u);
  const dialogs::Rect placed = states[1].bounds;
  EXPECT_EQ(field<int32_t>(kDialogX), placed.left);
  EXPECT_EQ(field<int32_t>(kDialogY), placed.top);

  // A place unlike the one just remembered, so the next dialog has to read the record to open
  // there; OK then writes the same place back.
  setField<int32_t>(kDialogX, 300);
  setField<int32_t>(kDialogY, 200);
  keep().pressEnter();
  EXPECT_EQ(runFromMenu(kRoughen), kNoErr);
  ASSERT_EQ(states.size(), 3u);
  EXPECT_EQ(states[2].bounds.left, 300);
  EXPECT_EQ(states[2].bounds.top, 200);
  EXPECT_EQ(field<int32_t>(kDialogX), 300);
  EXPECT_EQ(field<int32_t>(kDialogY), 200);
}

TEST_F(RoughenDialog, AFailedPreviewEndsTheDialogAndTakesBackWhatItWrote) {
  madeBlock();
  t.addPath(kWave);
  t.addPath(kLongLine);
  const host::DocumentContent before = t.document().content();
  const std::vector<std::byte> kept = record();
  // The finest detail: the wave is written, then the line has too many points.
  keepDocument().setValue(kDetailSlider, 0);
  EXPECT_EQ(runFromMenu(kRoughen), kDialogExceptionErr);
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kErrorAlert}));
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_NE(documents[0], before) << "the opening preview ran";
  EXPECT_EQ(t.document().content(), before);
  // The slider had already asked for detail 0.5, so an unchanged record shows that a failure
  // discards the dialog's edits as Cancel does.
  EXPECT_EQ(record(), kept);
}

TEST_F(RoughenDialog, AFailedFirstPreviewIsTakenBackAndTheDialogOpens) {
  madeBlock();
  // Puts the failing detail in the record before the dialog opens, so the opening preview fails
  // rather than one caused by a change.
  setField<float>(kDetail, 0.5f);
  t.addPath(kWave);
  t.addPath(kLongLine);
  const host::DocumentContent before = t.document().content();
  // The order matters: the document after the failed opening, then the state with 0.5 still shown,
  // then a detail of 3 that fits, then the document with the preview that works.
  keepDocument();
  keep().setValue(kDetailEdit, 3);
  keepDocument().pressEnter();
  EXPECT_EQ(runFromMenu(kRoughen), kNoErr);
  // Unlike a failure after a change, one while opening shows no alert, and the user can correct
  // the value.
  EXPECT_TRUE(t.front.shown.empty());
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents[0], before);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_FALSE(states[0].ended);
  EXPECT_EQ(states[0].item(kDetailEdit).value, 0.5f);
  EXPECT_NE(documents[1], before) << "a later preview runs";
  EXPECT_EQ(field<float>(kDetail), 3);
}

TEST_F(RoughenDialog, DoActionShowsTheRecordedValues) {
  t.addPath(kWave);
  const host::DocumentContent before = t.document().content();
  // Size, detail, mode, angle and smooth all differ from the defaults, so the checks below tell
  // the event's values from the default ones.
  const actions::RecordedEvent event = roughenEvent(50, 8, 1, 45, true);
  // The state is kept before the size is changed, so it shows the recorded 50, while the run that
  // follows OK uses 20.
  keep().setValue(kSizeEdit, 20).pressEnter();
  EXPECT_EQ(t.host.playEvent(event, true), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  const dialogs::DialogState& s = states[0];
  EXPECT_EQ(s.item(kSizeEdit).value, 50);
  EXPECT_EQ(s.item(kSizeSlider).value, 100);
  EXPECT_EQ(s.item(kDetailEdit).value, 8);
  EXPECT_EQ(s.item(kDetailSlider).value, detailSliderOpening(8));
  EXPECT_EQ(s.item(kAngleEdit).value, 45);
  EXPECT_EQ(s.item(kTangent).value, 1);
  EXPECT_EQ(s.item(kSmooth).value, 1);
  EXPECT_EQ(s.item(kPreview).value, 1) << "a played action previews, as the defaults say";
  // The recorded angle of 45 is shown, but the Tangent mode does not use it, so its slider is
  // greyed.
  EXPECT_FALSE(s.item(kAngleSlider).enabled);

  // The run uses the values chosen in the dialog, once.
  const host::DocumentContent played = t.document().content();
  EXPECT_TRUE(t.host.undo());
  EXPECT_EQ(t.document().content(), before);
  // Plays the event without the dialog, with size 20 in place of 50 and the rest unchanged. The
  // same document results only if the dialog's size won and the run was applied once.
  EXPECT_EQ(t.host.playEvent(roughenEvent(20, 8, 1, 45, true), false), kNoErr);
  EXPECT_EQ(t.document().content(), played);
}

}  // namespace
}  // namespace tarquel::e2e
