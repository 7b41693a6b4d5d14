// The Crenellate dialog through the menu road and "Do Action": what it opens with, the linked
// sliders and edit fields, the user's own path as the shape, Reset, the options triangle, the
// shape pane's drawing, failed previews and a shape handle that went stale.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_units.h"
#include "plugin/filters/crenellate/crenellate_params.h"
#include "tests/dialog_roads/dialog_fixture.h"

namespace tarquel::e2e {
namespace {

using dialogs::DisplayList;
using dialogs::DrawCommand;
using dialogs::DrawStep;
using dialogs::Point;

constexpr const char* kCrenellate = "Tarquel crenellate";
// A closed square, and open paths whose ends lie 10, 5 and 4 apart.
constexpr const char* kRing = "M 0,0 L 100,0 L 100,100 L 0,100 Z";
// The tip stands 10 above a chord of 10 and to the left of its direction. The chord is mapped to
// the middle half of the cell, so the tip comes out at a height of 10 / 10 * 0.5 = 0.5, the number
// the pane check below works from.
constexpr const char* kTooth = "M 300,300 L 305,310 L 310,300";
// The ends lie exactly 5 apart, on the limit itself, which does not yet count as far enough.
constexpr const char* kToothOf5 = "M 300,300 L 302,310 L 305,300";
constexpr const char* kToothOf4 = "M 300,300 L 302,310 L 304,300";
constexpr const char* kLine = "M 0,0 L 200,0";

// The dialog's items.
constexpr int32_t kDistanceSlider = 4, kDistanceEdit = 5, kScaleXSlider = 7, kScaleXEdit = 8;
constexpr int32_t kScaleYSlider = 10, kScaleYEdit = 11, kSkewSlider = 13, kSkewEdit = 14;
constexpr int32_t kReset = 15, kOptionsLabel = 16, kTriangle = 17, kPreview = 18, kPane = 19, kType = 21;
constexpr int32_t kOffsetSlider = 25, kOffsetEdit = 26, kUnderSlider = 28, kUnderEdit = 29, kLineMode = 31;
constexpr int32_t kVaryScaleX = 34, kScaleXEndSlider = 36, kScaleXEndEdit = 37;
// Popup entries are counted from 1 and equal the values of crenellateType. The entries vector is
// counted from 0, so this entry is found there at kSelectedPathEntry - 1.
constexpr int32_t kSelectedPathEntry = 8;

// The template's 239 units of height, in pixels.
const int32_t kFullHeight = dialogs::unitsToPixelsY(239, dialogs::kSansSerif8);

// Each test queues its user steps first and then runs the filter, which plays them. keep() stores
// the dialog's state in states and keepDocument() the document's content in documents, both at
// their place in the queue, so they show the effect of the steps before them and not of those
// chained after them.
class CrenellateDialog : public DialogRoad {
 protected:
  HostFilter filter() { return t.filter(kCrenellate); }
  // Reads the values from the filter's parameter block, not from the dialog. A test that needs the
  // block before any dialog has run calls createBlock first.
  CrenellateParams record() { return t.blockValue<CrenellateParams>(filter(), kCrenellateRecord); }
  void setRecord(const CrenellateParams& p) { t.setBlockValue(filter(), kCrenellateRecord, p); }
};

// The end points of every line the pane drew.
std::vector<Point> linePoints(const DisplayList& drawing) {
  std::vector<Point> points;
  for (const DrawCommand& c : drawing) {
    // Only line commands carry end points that matter here; the fills and frames of the pane's
    // border would otherwise falsify the topmost point.
    if (c.step == DrawStep::Line) points.insert(points.end(), c.points.begin(), c.points.end());
  }
  return points;
}

// Pixel rows count downwards, so the highest point is the one with the smallest y. The drawing
// must hold at least one line, as the end iterator of an empty vector must not be dereferenced.
int32_t topOf(const DisplayList& drawing) {
  const std::vector<Point> points = linePoints(drawing);
  return std::min_element(points.begin(), points.end(), [](Point a, Point b) { return a.y < b.y; })->y;
}

TEST_F(CrenellateDialog, OpensCollapsedWithTheDefaultRecord) {
  t.addPath(kRing);
  // Item 2 is Cancel, so the state kept is that of the untouched dialog and the run ends with
  // kCancelErr.
  keep().click(2);
  EXPECT_EQ(runFromMenu(kCrenellate), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  const dialogs::DialogState& s = states[0];
  EXPECT_EQ(s.templateId, 16010);
  EXPECT_EQ(s.name, "zxc");
  EXPECT_EQ(s.caption, "Crenellate");
  EXPECT_EQ(s.cancelItem, 2);
  // Collapsed, the dialog is 200 pixels shorter than its template; the triangle adds the same 200
  // again.
  EXPECT_EQ(s.bounds.height(), kFullHeight - 200);

  struct Shown {
    int32_t item;
    float value, minimum, maximum;
    int32_t decimals;  // edit fields
  };
  // The sliders of scale X, skew and offset run in percent while their edit fields show the factor
  // itself: a scale of 1 is 100 on the slider. Distance, scale Y and the lower limit have the same
  // numbers on both.
  for (const Shown& e : {Shown{kDistanceSlider, 50, 5, 500, 0}, Shown{kDistanceEdit, 50, 5, 500, 1},
                         Shown{kScaleXSlider, 100, 0, 200, 0}, Shown{kScaleXEdit, 1, 0, 2, 2},
                         Shown{kScaleYSlider, 50, -250, 250, 0}, Shown{kScaleYEdit, 50, -250, 250, 1},
                         Shown{kSkewSlider, 0, -200, 200, 0}, Shown{kSkewEdit, 0, -2, 2, 2},
                         Shown{kOffsetSlider, 0, -50, 50, 0}, Shown{kOffsetEdit, 0, -0.5f, 0.5f, 2},
                         Shown{kUnderSlider, 10, 0, 500, 0}, Shown{kUnderEdit, 10, 0, 500, 2},
                         Shown{kScaleXEndSlider, 0, 0, 200, 0}, Shown{kScaleXEndEdit, 0, 0, 2, 2},
                         Shown{40, 0, -250, 250, 0}, Shown{41, 0, -250, 250, 1}, Shown{44, 0, -200, 200, 0},
                         Shown{45, 0, -2, 2, 2}}) {
    SCOPED_TRACE(e.item);
    const dialogs::ItemState& item = s.item(e.item);
    EXPECT_EQ(item.value, e.value);
    EXPECT_EQ(item.minimum, e.minimum);
    EXPECT_EQ(item.maximum, e.maximum);
    // Decimals are compared for edit fields alone; the 0 in the slider rows is only a filler.
    if (item.kind == dialogs::ItemKind::EditField) {
      EXPECT_EQ(item.decimals, e.decimals);
    }
  }
  for (const auto& [item, text] : std::vector<std::pair<int32_t, std::string>>{
           {kReset, "Reset"}, {kOptionsLabel, "Show options"}, {kPreview, "Preview"}, {kVaryScaleX, "Scale X"},
           {35, "End"}, {38, "Scale Y"}, {39, "End"}, {42, "Skew"}, {43, "End"}, {3, "Distance"}}) {
    EXPECT_EQ(s.item(item).text, text) << "item " << item;
  }
  EXPECT_EQ(s.item(kPreview).value, 1);
  // The variations are off, so their labels, sliders and edit fields are disabled.
  for (int32_t item : {34, 38, 42}) EXPECT_EQ(s.item(item).value, 0) << "item " << item;
  for (int32_t item : {35, 36, 37, 39, 40, 41, 43, 44, 45}) {
    EXPECT_FALSE(s.item(item).enabled) << "item " << item;
  }

  const dialogs::ItemState& type = s.item(kType);
  ASSERT_EQ(type.entries.size(), 8u);
  EXPECT_EQ(type.entries[0].text, "Square");
  EXPECT_EQ(type.entries[7].text, "Selected path");
  // Counted from 1, so 2 is the second entry, entries[1].
  EXPECT_EQ(type.activeEntry, 2) << "Spike";
  EXPECT_EQ(s.item(kLineMode).activeEntry, 1) << "Curved";

  // The group boxes are lines: the vertical one one pixel wide along its left edge, the
  // horizontal ones of no height just below their bottom edges.
  const dialogs::Rect vertical = s.item(22).bounds;
  EXPECT_EQ(vertical.left, dialogs::unitsToPixelsX(163, dialogs::kSansSerif8));
  EXPECT_EQ(vertical.width(), 1);
  for (const auto& [item, top] : {std::pair{23, 111}, std::pair{32, 158}}) {
    const dialogs::Rect line = s.item(item).bounds;
    // Top and height are converted one by one and then added. Each conversion gives whole pixels,
    // so converting the sum of 111 and 9 units at once could come out a pixel away.
    const int32_t bottom = dialogs::unitsToPixelsY(top, dialogs::kSansSerif8) + dialogs::unitsToPixelsY(9, dialogs::kSansSerif8);
    EXPECT_EQ(line.top, bottom + 1) << "item " << item;
    EXPECT_EQ(line.height(), 0) << "item " << item;
  }
}

struct ShapeEntryCase {
  const char* name;
  std::vector<const char*> paths;  // all selected
  bool enabled;                    // "Selected path"
};

// GoogleTest finds this overload by argument lookup and prints the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const ShapeEntryCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a test class of its own, so the parameter comes in through
// WithParamInterface; deriving from TestWithParam as well would bring in a second ::testing::Test
// base.
class ShapeEntry : public CrenellateDialog, public ::testing::WithParamInterface<ShapeEntryCase> {};

TEST_P(ShapeEntry, IsOfferedForASecondPathThatIsOpenWithEndsMoreThan5Apart) {
  const ShapeEntryCase& c = GetParam();
  for (const char* path : c.paths) t.addPath(path);
  keep().click(2);
  EXPECT_EQ(runFromMenu(kCrenellate), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].item(kType).entries[kSelectedPathEntry - 1].enabled, c.enabled);
}

// The tooth alone is open and wide enough but is refused, as no other path would be left to
// crenellate. The pairs with a ring then differ only in the second path: chords of 5 and 4 fail, a
// closed path fails, a chord of 10 passes.
INSTANTIATE_TEST_SUITE_P(
    Entries, ShapeEntry,
    ::testing::Values(ShapeEntryCase{"OnePathAlone", {kTooth}, false},
                      ShapeEntryCase{"EndsOnly5Apart", {kRing, kToothOf5}, false},
                      ShapeEntryCase{"EndsOnly4Apart", {kRing, kToothOf4}, false},
                      ShapeEntryCase{"TwoClosedPaths", {kRing, kRing}, false},
                      ShapeEntryCase{"AClosedAndAnOpenPath", {kRing, kTooth}, true}),
    [](const ::testing::TestParamInfo<ShapeEntryCase>& info) { return std::string(info.param.name); });

TEST_F(CrenellateDialog, SelectedPathCrenellatesTheOthersWithItAndIsRecordedAsSuch) {
  const HostArt ring = t.addPath(kRing);
  const HostArt tooth = t.addPath(kTooth);
  const host::DocumentContent before = t.document().content();
  // The pick is queued before keep() and keepDocument(), so both see the dialog and the preview
  // with the user's shape already chosen.
  user.pick(kType, kSelectedPathEntry);
  keep();
  keepDocument().pressEnter();
  t.host.actions().startRecording("own shape");
  ASSERT_EQ(runFromMenu(kCrenellate), kNoErr);
  const actions::ActionSet set = t.host.actions().stopRecording();
  // The message is streamed only when the check fails, which is when shown holds an entry, so
  // front() is never called on an empty list.
  EXPECT_TRUE(t.front.shown.empty()) << t.front.shown.front();

  // The preview crenellates the ring alone; so does "AI Go".
  ASSERT_EQ(documents.size(), 1u);
  EXPECT_TRUE(documents[0].art.at(tooth) == before.art.at(tooth));
  // The pair of checks tells the two roles apart: the tooth serves as the pattern and stays as it
  // is, the ring is what gets changed.
  EXPECT_FALSE(documents[0].art.at(ring) == before.art.at(ring));
  EXPECT_TRUE(t.art(tooth) == before.art.at(tooth)) << t.text(tooth);
  EXPECT_TRUE(t.art(ring) == documents[0].art.at(ring)) << "the run is the preview";

  // The pane draws the tooth: its tip, half the chord's length above it, stands 0.5 unit
  // heights of 50 points high, at half a pixel per point above the middle of the pane.
  const dialogs::ItemState& pane = states[0].item(kPane);
  // With a pane 133 pixels high this is 66.5 - 24.5 * 0.5 = 54.25, truncated to 54.
  EXPECT_EQ(topOf(pane.drawing), int32_t(pane.bounds.height() * 0.5 - (25 - 0.5) * 0.5));

  // This holds after a run that succeeded. When the run fails, the block keeps 8, as the test of
  // the stale handle shows.
  EXPECT_EQ(record().crenellateType, 2) << "the block goes back to Spike";
  ASSERT_EQ(set.events.size(), 1u);
  ASSERT_EQ(set.events[0].values.size(), 15u);
  // The kind is the second value, after the filter's number, in the order in which crenellateEvent
  // below lists them. The event therefore still says 8 although the block has gone back to 2.
  EXPECT_EQ(set.events[0].values[1].second, actions::Value::integer(8)) << valuesText(set.events[0].values);

  // Played back with its dialog, the recorded 8 opens as Spike.
  const HostArt played = t.addPath(kRing, false);
  const HostArt spiked = t.addPath(kRing, false);
  t.document().deselectAll();
  t.document().setSelected(played, true);
  keep().pressEnter();
  ASSERT_EQ(t.host.playActionSet(set, true), kNoErr);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[1].item(kType).activeEntry, 2);
  t.document().deselectAll();
  t.document().setSelected(spiked, true);
  // A copy of the recorded event with only the kind changed from 8 to 2, played without its
  // dialog. If it gives the same path as the playback of the 8, that one ran as Spike with all
  // other values intact.
  actions::RecordedEvent spike = set.events[0];
  spike.values[1].second = actions::Value::integer(2);
  ASSERT_EQ(t.host.playEvent(spike, false), kNoErr);
  EXPECT_EQ(t.text(played), t.text(spiked));
  // The first ring carries the tooth's shape, so a difference here shows that the playback did not
  // take the tooth after all.
  EXPECT_NE(t.text(played), t.text(ring));
}

TEST_F(CrenellateDialog, ThePaneDrawsAPathFarTallerThanItsChordTowardsItsTop) {
  // Without the preview, which refuses a shape of such heights.
  t.createBlock(filter());
  CrenellateParams p = record();
  p.preview = 0;
  setRecord(p);
  t.addPath(kRing);
  // The chord of 5.5 is just long enough for the entry to be offered. The tip comes to about 3e12
  // / 5.5 * 0.5 = 2.7e11 unit heights; times 50 points and half a pixel per point that is 6.8e12
  // pixels, more than a 32-bit integer holds.
  t.addPath("M 300,300 L 302.5,3e12 L 305.5,300");
  user.pick(kType, kSelectedPathEntry);
  keep().click(2);
  EXPECT_EQ(runFromMenu(kCrenellate), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  // Some 7e12 pixels above the pane: drawn at the edge of 16-bit coordinates.
  EXPECT_EQ(topOf(states[0].item(kPane).drawing), -32767);
  EXPECT_TRUE(t.front.shown.empty()) << t.front.shown.front();
}

struct LinkCase {
  const char* name;
  int32_t item;
  float value;                     // set on the item
  // A pointer to member, so that one test body can read whichever field the case names from the
  // record.
  float CrenellateParams::*field;  // takes it
  float expected;
  int32_t other;  // the linked item, which shows the field again
  float shown;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class CrenellateLinks : public CrenellateDialog, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(CrenellateLinks, SetTheFieldAndTheOtherItem) {
  const LinkCase& c = GetParam();
  t.addPath(kRing);
  // Offset, lower limit and end values lie among the options, and the end value of scale X is
  // disabled until its box is ticked. Opening and ticking first lets the same script serve every
  // case.
  user.click(kTriangle).click(kVaryScaleX).setValue(c.item, c.value);
  keep().pressEnter();
  ASSERT_EQ(runFromMenu(kCrenellate), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].item(c.item).value, c.value) << "the item keeps what the user set";
  // The linked item follows in its own unit: 1.5 typed for scale X puts the slider at 150, and 37
  // on the slider shows as 0.37. Values with a fraction, such as -30.5, reach the slider
  // unrounded.
  EXPECT_EQ(states[0].item(c.other).value, c.shown);
  EXPECT_EQ(record().*c.field, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, CrenellateLinks,
    ::testing::Values(LinkCase{"ScaleXEdit", kScaleXEdit, 1.5f, &CrenellateParams::scaleX, 1.5f, kScaleXSlider, 150},
                      LinkCase{"ScaleXSlider", kScaleXSlider, 37, &CrenellateParams::scaleX, 0.37f, kScaleXEdit, 0.37f},
                      LinkCase{"DistanceSlider", kDistanceSlider, 120, &CrenellateParams::distance, 120, kDistanceEdit,
                               120},
                      LinkCase{"ScaleYEdit", kScaleYEdit, -30.5f, &CrenellateParams::scaleY, -30.5f, kScaleYSlider,
                               -30.5f},
                      LinkCase{"SkewEdit", kSkewEdit, -0.25f, &CrenellateParams::skewX, -0.25f, kSkewSlider, -25},
                      LinkCase{"OffsetSlider", kOffsetSlider, 20, &CrenellateParams::offsetX, 0.2f, kOffsetEdit, 0.2f},
                      LinkCase{"DontDoUnderEdit", kUnderEdit, 12.25f, &CrenellateParams::dontDoUnder, 12.25f,
                               kUnderSlider, 12.25f},
                      LinkCase{"ScaleXEndSlider", kScaleXEndSlider, 150, &CrenellateParams::scaleXEnd, 1.5f,
                               kScaleXEndEdit, 1.5f}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST_F(CrenellateDialog, TypingInAnEditFieldMovesItsSlider) {
  t.addPath(kRing);
  // Kept once before the typing and once after it, so states[0] has the slider at its default of
  // 100 and states[1] where the text has moved it.
  keep().type(kScaleXEdit, "1.5");
  keep().pressEnter();
  ASSERT_EQ(runFromMenu(kCrenellate), kNoErr);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_EQ(states[0].item(kScaleXSlider).value, 100);
  EXPECT_EQ(states[1].item(kScaleXSlider).value, 150);
  EXPECT_EQ(record().scaleX, 1.5f);
}

TEST_F(CrenellateDialog, ResetRestoresAllButTheKindTheEndValuesAndThePreviewBox) {
  t.addPath(kRing);
  // The values are moved off their defaults before Reset, so that a value found at its default
  // afterwards was put back. The box for scale X is ticked before its end slider is set, as the
  // slider is disabled until then.
  user.pick(kType, 4)
      .setValue(kDistanceSlider, 120)
      .setValue(kScaleYEdit, 80)
      .setValue(kSkewSlider, 40)
      .click(kTriangle)
      .setValue(kOffsetEdit, 0.1f)
      .setValue(kUnderEdit, 3)
      .pick(kLineMode, 2)
      .click(kVaryScaleX)
      .setValue(kScaleXEndSlider, 50)
      .click(kReset);
  keep().pressEnter();
  ASSERT_EQ(runFromMenu(kCrenellate), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  const dialogs::DialogState& s = states[0];
  EXPECT_EQ(s.item(kType).activeEntry, 4);
  EXPECT_EQ(s.item(kLineMode).activeEntry, 1);
  for (const auto& [item, value] : std::vector<std::pair<int32_t, float>>{
           {kDistanceSlider, 50}, {kDistanceEdit, 50}, {kScaleYSlider, 50}, {kScaleYEdit, 50}, {kSkewSlider, 0},
           {kSkewEdit, 0}, {kOffsetSlider, 0}, {kOffsetEdit, 0}, {kUnderSlider, 10}, {kUnderEdit, 10},
           {kVaryScaleX, 0}, {kScaleXEndSlider, 50}, {kPreview, 1}}) {
    EXPECT_EQ(s.item(item).value, value) << "item " << item;
  }
  // Reset unticks the box, which disables the slider, but the slider still shows the 50 set
  // before.
  EXPECT_FALSE(s.item(kScaleXEndSlider).enabled);

  // The defaults with the two changes that outlive Reset: the kind 4 and the end value, 50 percent
  // or 0.5.
  CrenellateParams expected = kDefaultCrenellateParams;
  expected.crenellateType = 4;
  expected.scaleXEnd = 0.5f;
  const CrenellateParams kept = record();
  EXPECT_EQ(kept.crenellateType, expected.crenellateType);
  EXPECT_EQ(kept.distance, expected.distance);
  EXPECT_EQ(kept.scaleY, expected.scaleY);
  EXPECT_EQ(kept.skewX, expected.skewX);
  EXPECT_EQ(kept.offsetX, expected.offsetX);
  EXPECT_EQ(kept.dontDoUnder, expected.dontDoUnder);
  EXPECT_EQ(kept.lineMode, expected.lineMode);
  EXPECT_EQ(kept.varyScaleX, expected.varyScaleX);
  EXPECT_EQ(kept.scaleXEnd, expected.scaleXEnd);
}

TEST_F(CrenellateDialog, TheTriangleShowsAndHidesTheOptions) {
  t.addPath(kRing);
  keep().click(kTriangle);
  keep().click(kTriangle);
  keep().click(2);
  EXPECT_EQ(runFromMenu(kCrenellate), kCancelErr);
  ASSERT_EQ(states.size(), 3u);
  const dialogs::Rect opened = states[0].bounds;
  EXPECT_EQ(states[1].bounds.height(), opened.height() + 200);
  EXPECT_EQ(states[1].bounds.top, opened.top);
  EXPECT_TRUE(states[2].bounds == opened);
  // Only the middle state, between the two clicks, is the opened one.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const bool collapsed = i != 1;
    EXPECT_EQ(states[i].item(kOptionsLabel).text, collapsed ? "Show options" : "Hide options");
    // Pointing right while collapsed, down otherwise.
    const DisplayList& triangle = states[i].item(kTriangle).drawing;
    ASSERT_EQ(triangle.size(), 3u);
    EXPECT_EQ(triangle[2].points[1], collapsed ? (Point{12, 8}) : (Point{14, 2}));
  }
}

TEST_F(CrenellateDialog, PreviewOffRestoresTheDocumentAndOnShowsItAgain) {
  t.addPath(kRing);
  const host::DocumentContent before = t.document().content();
  // The three snapshots are taken with the preview on, after the first click has turned it off,
  // and after the second has turned it on again.
  keepDocument().click(kPreview);
  keepDocument().click(kPreview);
  keepDocument().click(2);
  EXPECT_EQ(runFromMenu(kCrenellate), kCancelErr);
  ASSERT_EQ(documents.size(), 3u);
  EXPECT_FALSE(documents[0] == before);
  EXPECT_TRUE(documents[1] == before);
  EXPECT_TRUE(documents[2] == documents[0]);
  // Cancel was pressed while the preview was showing, so leaving the dialog has to take the
  // preview back as well.
  EXPECT_TRUE(t.document().content() == before);
}

TEST_F(CrenellateDialog, ThePaneDrawsTheCellAndOnlyItsValuesChangeIt) {
  t.addPath(kLine);
  user.pick(kType, 1);
  keep();
  keepDocument().setValue(kDistanceSlider, 100);
  keep();
  // The line is 200 long, so a lower limit of 250 leaves it uncrenellated. That makes this
  // document differ from the one before, while the shape in the pane has no reason to change.
  keepDocument().click(kTriangle).setValue(kUnderSlider, 250);
  keep();
  keepDocument().setValue(kScaleYSlider, 100);
  keep().click(2);
  EXPECT_EQ(runFromMenu(kCrenellate), kCancelErr);
  ASSERT_EQ(states.size(), 4u);

  // Square at the defaults in the pane of 109 x 82 units, 164 x 133 pixels, whose middle is
  // (82, 66.5): the cell from x = 82 - 25 to 82 + 25, its base at 66.5 - (0 - 0.5) * 0.5 and
  // its merlon's top at 66.5 - (50 - 0.5) * 0.5, each truncated.
  const dialogs::ItemState& pane = states[0].item(kPane);
  ASSERT_EQ(pane.bounds.width(), 164);
  ASSERT_EQ(pane.bounds.height(), 133);
  const auto line = [](Point from, Point to) { return DrawCommand{DrawStep::Line, 0, {}, {from, to}}; };
  // The quarter points lie at 57 + 12.5 = 69.5 and 57 + 37.5 = 94.5, drawn at 69 and 94. The base
  // at 66.75 becomes 66 and the top at 41.75 becomes 41.
  const DisplayList square = {
      DrawCommand{},
      {DrawStep::FillRect, 1, {1, 1, 163, 132}, {}},
      line({57, 66}, {69, 66}),
      line({69, 66}, {69, 41}),
      line({69, 41}, {94, 41}),
      line({94, 41}, {94, 66}),
      line({94, 66}, {107, 66}),
      {DrawStep::FrameRect, 0, {0, 0, 164, 133}, {}},
  };
  EXPECT_EQ(pane.drawing, square);

  // distance and dontDoUnder rerun the preview but leave the pane; scaleY changes it.
  ASSERT_EQ(documents.size(), 3u);
  EXPECT_FALSE(documents[1] == documents[0]);
  EXPECT_FALSE(documents[2] == documents[1]);
  EXPECT_EQ(states[1].item(kPane).drawing, square);
  EXPECT_EQ(states[2].item(kPane).drawing, square);
  // That is 66.5 - 49.75 = 16.75, truncated to 16, against 41 at the default height.
  EXPECT_EQ(topOf(states[3].item(kPane).drawing), int32_t(66.5 - (100 - 0.5) * 0.5));
}

// A rectangle 300,000 long: some 12,000 cells of Spike at the default distance, far more
// anchors than a path object holds; and a line of 30,000 that holds its 600 cells at the
// default but not 6,000 at the smallest distance.
constexpr const char* kLongWall = "M 0,0 L 300000,0 L 300000,10 L 0,10 Z";
constexpr const char* kWall = "M 0,0 L 30000,0";

struct FailureCase {
  const char* name;
  const char* path;
  float distance;  // set in the dialog; 0 to leave it
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class CrenellateFailure : public CrenellateDialog, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CrenellateFailure, EndsTheDialogWithTheErrorAndTheDocumentAsItWas) {
  const FailureCase& c = GetParam();
  // Created up front with the default values, so that the last check can read the block and find
  // the distance of 50 untouched.
  t.createBlock(filter());
  t.addPath(c.path);
  const host::DocumentContent before = t.document().content();
  // A distance of 0 queues no change, as the opening preview is to fail by itself. Otherwise the
  // document is kept just before the change, to show that the first preview had worked.
  if (c.distance != 0) keepDocument().setValue(kDistanceEdit, c.distance);
  user.pressEnter();
  EXPECT_EQ(runFromMenu(kCrenellate), kDialogExceptionErr);
  EXPECT_EQ(t.front.shown, std::vector<std::string>{kErrorAlert});
  EXPECT_TRUE(t.document().content() == before);
  if (c.distance != 0) {
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_FALSE(documents[0] == before) << "the opening preview ran";
  }
  EXPECT_EQ(record().distance, 50) << "the block keeps its values";
}

INSTANTIATE_TEST_SUITE_P(Failures, CrenellateFailure,
                         ::testing::Values(FailureCase{"FirstPreview", kLongWall, 0},
                                           FailureCase{"PreviewAfterAChange", kWall, 5}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(CrenellateDialog, AShapeHandleThatWentStaleIsRefusedAndNotOfferedAgain) {
  const HostFilter crenellate = filter();
  t.createBlock(crenellate);
  CrenellateParams p = record();
  // With the preview on, the long wall would already fail inside the dialog and end it before
  // Enter could store the choice.
  p.preview = 0;
  setRecord(p);
  const HostArt tooth = t.addPath(kTooth);
  t.addPath(kLongWall);
  const host::DocumentContent before = t.document().content();

  // The user's shape chosen, but the wall takes too many anchors: "AI Go" fails, so the block
  // keeps "Selected path" and the tooth.
  user.pick(kType, kSelectedPathEntry).pressEnter();
  // A failure in the run after the dialog is reported by the alert while the call returns kNoErr,
  // unlike a failed preview, which ends the dialog with kDialogExceptionErr.
  EXPECT_EQ(runFromMenu(kCrenellate), kNoErr);
  EXPECT_EQ(t.front.shown, std::vector<std::string>{kTooLongAlert});
  EXPECT_EQ(record().crenellateType, kSelectedPathEntry);
  EXPECT_EQ(record().userPath, tooth);

  // The tooth deleted, the host's repeat is refused before anything changes.
  t.document().removePath(tooth);
  const host::DocumentContent withoutTooth = t.document().content();
  // Emptied so that the next check sees only the alert of the repeat. The recording started after
  // it shows that a refused repeat leaves no event behind.
  t.front.shown.clear();
  t.host.actions().startRecording("stale");
  EXPECT_EQ(t.host.repeatLastFilter(), kNoErr);
  EXPECT_TRUE(t.host.actions().stopRecording().events.empty());
  EXPECT_EQ(t.front.shown, std::vector<std::string>{kBadParameterAlert});
  EXPECT_TRUE(t.document().content() == withoutTooth);

  // The dialog opens with Spike, as there is no path left to take.
  t.front.shown.clear();
  keep().click(2);
  EXPECT_EQ(runFromMenu(kCrenellate), kCancelErr);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].item(kType).activeEntry, 2);
  EXPECT_FALSE(states[0].item(kType).entries[kSelectedPathEntry - 1].enabled);
  EXPECT_TRUE(t.front.shown.empty());
  // Confirms that removing the tooth really changed the content, without which the comparison
  // after the repeat would prove little.
  EXPECT_FALSE(before == withoutTooth);
}

// The action at the default values but the kind.
actions::RecordedEvent crenellateEvent(int32_t kind) {
  using actions::Value;
  const auto real = [](float v) { return Value::real(v, kActionUnitNone); };
  // The values stand in the order of a recorded event, with the kind at index 1. Whether the
  // dialog appears is decided by the second argument of playEvent: the test below plays this same
  // event both ways.
  return {"ai_plugin_tarquel_crenellate",
          kActionDialogOn,
          {{key("fltr"), Value::integer(1)},
           {key("crci"), Value::integer(kind)},
           {key("crln"), real(50)},
           {key("crsx"), real(1)},
           {key("crsy"), real(50)},
           {key("crkx"), real(0)},
           {key("crox"), real(0)},
           {key("crsm"), Value::integer(1)},
           {key("crmi"), real(10)},
           {key("crvx"), Value::boolean(false)},
           {key("crxe"), real(0)},
           {key("crvy"), Value::boolean(false)},
           {key("crye"), real(0)},
           {key("crvk"), Value::boolean(false)},
           {key("crke"), real(0)}}};
}

TEST_F(CrenellateDialog, DoActionShowsTheDialogWhenAskedAndRunsWithItsValues) {
  const HostArt chosen = t.addPath(kLine);
  const HostArt square = t.addPath(kLine, false);
  // The state is kept before the pick, so it shows the kind 2 that came with the event, and the
  // run then uses the user's 1.
  keep().pick(kType, 1).pressEnter();
  ASSERT_EQ(t.host.playEvent(crenellateEvent(2), true), kNoErr);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].item(kType).activeEntry, 2);

  t.document().deselectAll();
  t.document().setSelected(square, true);
  ASSERT_EQ(t.host.playEvent(crenellateEvent(1), false), kNoErr);
  // The event of kind 2 changed to 1 in the dialog must give the same path as an event of kind 1
  // played without it.
  EXPECT_EQ(t.text(chosen), t.text(square));
  // Rules out that the two paths agree only because neither was crenellated.
  EXPECT_NE(t.text(chosen), kLine);
}

}  // namespace
}  // namespace tarquel::e2e
