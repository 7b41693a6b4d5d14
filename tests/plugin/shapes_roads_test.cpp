// Crenellate with the user's own path as its shape and Roulette rolling a selected item,
// reached as their dialogs reach them: the record in the parameter block names the path
// object, and "AI Go" runs with it. The block falls back to the built-in shapes afterwards,
// the recorded action keeps the user's choice and plays back with the built-in shape. Also
// every key of both actions recorded and read back, and the alerts of a shape that cannot be
// read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/actions/four_char_code.h"
#include "platform/sdk/action_manager_suite.h"
#include "plugin/filters/crenellate/crenellate_params.h"
#include "plugin/filters/roulette/roulette_params.h"
#include "tests/plugin/plugin_fixture.h"

namespace tarquel::e2e {
namespace {

using actions::RecordedEvent;
using actions::Value;

Value real(float v) { return Value::real(v, kActionUnitNone); }

// The value recorded under code; fails the test when the event lacks it.
Value recorded(const RecordedEvent& event, const char* code) {
  for (const auto& [k, value] : event.values) {
    if (k == key(code)) return value;
  }
  ADD_FAILURE() << "no " << code << " in " << valuesText(event.values);
  return {};
}

HostPoint pointOn(const HostPathSegment& from, const HostPathSegment& to, double t) {
  const double u = 1 - t;
  const auto at = [&](float a, float b, float c, float d) {
    return static_cast<float>(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d);
  };
  return {at(from.p.x, from.out.x, to.in.x, to.p.x), at(from.p.y, from.out.y, to.in.y, to.p.y)};
}

// Points along every piece of the path, 64 to a piece, both ends included.
std::vector<HostPoint> samples(const host::Art& art) {
  std::vector<HostPoint> points;
  const svg::SegmentArray& s = art.segments;
  const size_t pieces = s.empty() ? 0 : art.closed ? s.size() : s.size() - 1;
  for (size_t i = 0; i < pieces; ++i) {
    for (int k = 0; k <= 64; ++k) points.push_back(pointOn(s[i], s[(i + 1) % s.size()], k / 64.0));
  }
  return points;
}

// The highest sampled point with from <= x <= to.
HostPoint peakBetween(const std::vector<HostPoint>& points, float from, float to) {
  HostPoint peak{0, -1e30f};
  for (const HostPoint& p : points) {
    if (p.x >= from && p.x <= to && p.y > peak.y) peak = p;
  }
  return peak;
}

float lowest(const std::vector<HostPoint>& points) {
  float y = 1e30f;
  for (const HostPoint& p : points) y = std::min(y, p.y);
  return y;
}

float highest(const std::vector<HostPoint>& points) { return peakBetween(points, -1e30f, 1e30f).y; }

class ShapesRoads : public ::testing::Test {
 protected:
  void SetUp() override {
    t.load();
    t.front.shown.clear();
  }

  // Where the host's matching art puts the path among the selected ones: paint order,
  // backmost first.
  int32_t selectionIndex(HostArt path) {
    int32_t index = 0;
    for (HostArt p : t.document().paths()) {
      if (p == path) return index;
      if (t.art(p).selected) ++index;
    }
    ADD_FAILURE() << "path " << path << " is not in the document";
    return -1;
  }

  // Selects that path alone.
  void selectOnly(HostArt path) {
    t.document().deselectAll();
    t.document().setSelected(path, true);
  }

  Tarquel t;
};

constexpr const char* kLine = "M 0,0 L 200,0";
// A tooth drawn upwards: its chord is 20 long, its tip a quarter of the way along and 10 to
// the left. The chord fills the middle half of a cell, so the tip stands 10 / 20 * 0.5 = 0.25
// unit heights high, 3/8 of the way along the cell.
constexpr const char* kTooth = "M 300,300 L 290,305 L 300,320";

TEST_F(ShapesRoads, CrenellateWithTheUsersPathAsItsShape) {
  const HostFilter crenellate = t.filter("Tarquel crenellate");
  t.createBlock(crenellate);
  const HostArt target = t.addPath(kLine);
  const HostArt tooth = t.addPath(kTooth);
  auto p = t.blockValue<CrenellateParams>(crenellate, kCrenellateRecord);
  p.crenellateType = 8;
  p.userPath = tooth;
  t.setBlockValue(crenellate, kCrenellateRecord, p);
  t.document().clearChangedMarks();

  t.host.actions().startRecording("tooth");
  // "AI Go" alone, the host's repeat: the dialog would choose the shape afresh.
  ASSERT_EQ(t.host.repeatLastFilter(), kNoErr);
  const actions::ActionSet set = t.host.actions().stopRecording();
  EXPECT_TRUE(t.front.shown.empty()) << t.front.shown.front();

  // Four cells of 50 along the line, each with a tip 0.25 * scaleY (50) = 12.5 high; places
  // along the line come from its arc-length table, within a tenth.
  const std::vector<HostPoint> points = samples(t.art(target));
  for (int q = 0; q < 4; ++q) {
    SCOPED_TRACE(q);
    const HostPoint peak = peakBetween(points, 50.0f * q, 50.0f * (q + 1));
    EXPECT_NEAR(peak.x, 50 * q + 18.75, 0.1);
    EXPECT_NEAR(peak.y, 12.5, 1e-3);
  }
  EXPECT_NEAR(lowest(points), 0, 1e-3) << "the cells stand on the line";
  EXPECT_EQ(t.text(tooth), kTooth) << "the shape is not crenellated itself";
  EXPECT_FALSE(t.art(tooth).changed);
  EXPECT_EQ(t.blockValue<int32_t>(crenellate, kCrenellateRecord), 2) << "back to Spike";

  ASSERT_EQ(set.events.size(), 1u);
  EXPECT_EQ(recorded(set.events[0], "crci"), Value::integer(8));

  // Playback of the recorded 8 uses Spike, as the block's own next run does.
  const HostArt played = t.addPath(kLine, false);
  const HostArt repeated = t.addPath(kLine, false);
  selectOnly(played);
  ASSERT_EQ(t.host.playActionSet(set, false), kNoErr);
  selectOnly(repeated);
  ASSERT_EQ(t.host.repeatLastFilter(), kNoErr);
  EXPECT_EQ(t.text(played), t.text(repeated));
  const HostPoint spike = peakBetween(samples(t.art(played)), 0, 50);
  EXPECT_NEAR(spike.x, 25, 0.1);
  EXPECT_NEAR(spike.y, 50, 1e-3);
  EXPECT_TRUE(t.front.shown.empty());
}

constexpr const char* kSquare = "M 400,0 L 440,0 L 440,40 L 400,40 Z";
constexpr const char* kLongLine = "M 0,0 L 300,0";

TEST_F(ShapesRoads, RouletteRollingTheSelectedItem) {
  const HostFilter roulette = t.filter("Tarquel roulette");
  t.createBlock(roulette);
  const HostArt line = t.addPath(kLongLine);
  const HostArt square = t.addPath(kSquare);
  auto p = t.blockValue<RouletteParams>(roulette, kRouletteRecord);
  p.curveType = 3;
  p.itemArt = square;
  p.itemIndex = selectionIndex(square);
  ASSERT_EQ(p.itemIndex, 1);
  t.setBlockValue(roulette, kRouletteRecord, p);
  t.document().clearChangedMarks();
  const host::Art squareBefore = t.art(square);

  t.host.actions().startRecording("square");
  ASSERT_EQ(t.host.runFilter(roulette), kNoErr);
  const actions::ActionSet set = t.host.actions().stopRecording();
  EXPECT_TRUE(t.front.shown.empty()) << t.front.shown.front();

  EXPECT_TRUE(t.art(square) == squareBefore) << "the item keeps its geometry: " << t.text(square);
  EXPECT_EQ(t.blockValue<int32_t>(roulette, kRouletteRecord), 1) << "back to the circle";
  ASSERT_EQ(set.events.size(), 1u);
  EXPECT_EQ(recorded(set.events[0], "roci"), Value::integer(3));

  // The circle of the same perimeter, from the block's next run and from playback.
  const HostArt circle = t.addPath(kLongLine, false);
  const HostArt played = t.addPath(kLongLine, false);
  selectOnly(circle);
  ASSERT_EQ(t.host.repeatLastFilter(), kNoErr);
  selectOnly(played);
  ASSERT_EQ(t.host.playActionSet(set, false), kNoErr);
  EXPECT_EQ(t.text(played), t.text(circle));

  // Both trace the point that touched the line's start, and touch it again after each whole
  // perimeter of 100; a circle lifts it by its diameter, 31.83, the rounded square higher.
  const std::vector<HostPoint> rolled = samples(t.art(line));
  const std::vector<HostPoint> circled = samples(t.art(circle));
  for (const std::vector<HostPoint>* trace : {&rolled, &circled}) {
    for (const float x : {0.0f, 100.0f, 200.0f}) {
      const auto nearest = std::min_element(trace->begin(), trace->end(), [&](HostPoint a, HostPoint b) {
        return std::hypot(a.x - x, a.y) < std::hypot(b.x - x, b.y);
      });
      ASSERT_NE(nearest, trace->end());
      EXPECT_LT(std::hypot(nearest->x - x, nearest->y), 0.1) << "touch at " << x;
    }
  }
  EXPECT_NEAR(highest(circled), 100 / std::acos(-1.0), 0.2);
  EXPECT_GT(highest(rolled), highest(circled) + 1) << t.text(line);
  EXPECT_TRUE(t.front.shown.empty());
}

// A shape that the plug-in cannot read, as a damaged or foreign record may name.
struct BadShapeCase {
  const char* name;
  const char* filter;
  const char* shape;  // a selected path besides the target; null for none
  enum Handle { kTheShape, kTheLayersGroup, kNoSuchArt, kNone } handle;
  const char* alert;
};

void PrintTo(const BadShapeCase& c, std::ostream* os) { *os << c.name; }

class BadShape : public ShapesRoads, public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadShape, ShowsTheErrorAndChangesNothing) {
  const BadShapeCase& c = GetParam();
  const HostFilter filter = t.filter(c.filter);
  t.createBlock(filter);
  t.addPath(kLine);
  const HostArt shape = c.shape != nullptr ? t.addPath(c.shape) : 0;
  HostArt handle = 0;
  if (c.handle == BadShapeCase::kTheShape) handle = shape;
  if (c.handle == BadShapeCase::kTheLayersGroup) handle = t.document().firstArtOfLayer(0);
  if (c.handle == BadShapeCase::kNoSuchArt) handle = 9999;
  if (std::string_view(c.filter) == "Tarquel crenellate") {
    auto p = t.blockValue<CrenellateParams>(filter, kCrenellateRecord);
    p.crenellateType = 8;
    p.userPath = handle;
    t.setBlockValue(filter, kCrenellateRecord, p);
  } else {
    auto p = t.blockValue<RouletteParams>(filter, kRouletteRecord);
    p.curveType = 3;
    p.itemArt = handle;
    p.itemIndex = shape != 0 ? selectionIndex(shape) : 1;  // without a shape, past the selection
    t.setBlockValue(filter, kRouletteRecord, p);
  }
  t.document().clearChangedMarks();
  const host::DocumentContent before = t.document().content();

  t.host.actions().startRecording("refused");
  EXPECT_EQ(t.host.repeatLastFilter(), kNoErr);
  EXPECT_TRUE(t.host.actions().stopRecording().events.empty());
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{c.alert}));
  EXPECT_TRUE(t.document().content() == before);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShape,
    ::testing::Values(
        BadShapeCase{"CrenellateShapeIsAGroup", "Tarquel crenellate", nullptr, BadShapeCase::kTheLayersGroup,
                     kBadParameterAlert},
        BadShapeCase{"CrenellateShapeIsNoArt", "Tarquel crenellate", nullptr, BadShapeCase::kNoSuchArt,
                     kBadParameterAlert},
        BadShapeCase{"CrenellateNoShape", "Tarquel crenellate", nullptr, BadShapeCase::kNone, kErrorAlert},
        // The ends of the shape are 3 apart: too close to give it a direction.
        BadShapeCase{"CrenellateShapeEndsTooClose", "Tarquel crenellate", "M 300,300 L 301,310 L 303,300",
                     BadShapeCase::kTheShape, kErrorAlert},
        BadShapeCase{"RouletteItemWithoutExtent", "Tarquel roulette", "M 50,50 L 50,50 L 50,50 Z",
                     BadShapeCase::kTheShape, kBadParameterAlert},
        BadShapeCase{"RouletteItemIsAGroup", "Tarquel roulette", nullptr, BadShapeCase::kTheLayersGroup,
                     kBadParameterAlert},
        BadShapeCase{"RouletteItemIsNoArt", "Tarquel roulette", nullptr, BadShapeCase::kNoSuchArt,
                     kBadParameterAlert},
        BadShapeCase{"RouletteNoItem", "Tarquel roulette", nullptr, BadShapeCase::kNone, kErrorAlert}),
    [](const auto& info) { return std::string(info.param.name); });

// Every key away from its default, and such that each one shapes the result.
constexpr CrenellateParams kCrenellateSettings{1,    40.0f, 0.8f, 20.0f, 0.1f, 0.05f, 2,     5.0f, 1,
                                               0.4f, 1,     30.0f, 1,    -0.1f, 0,   1,     -1,    -1};
const RecordedEvent kCrenellateEvent{"ai_plugin_tarquel_crenellate",
                                     kActionDialogOn,
                                     {{key("fltr"), Value::integer(1)},
                                      {key("crci"), Value::integer(1)},
                                      {key("crln"), real(40)},
                                      {key("crsx"), real(0.8f)},
                                      {key("crsy"), real(20)},
                                      {key("crkx"), real(0.1f)},
                                      {key("crox"), real(0.05f)},
                                      {key("crsm"), Value::integer(2)},
                                      {key("crmi"), real(5)},
                                      {key("crvx"), Value::boolean(true)},
                                      {key("crxe"), real(0.4f)},
                                      {key("crvy"), Value::boolean(true)},
                                      {key("crye"), real(30)},
                                      {key("crvk"), Value::boolean(true)},
                                      {key("crke"), real(-0.1f)}}};
// With the traced point on the outline; the x and y of a point off it are recorded too.
constexpr RouletteParams kRouletteSettings{2, 80.0f, 0.1f, 1, 0.25f, 0.3f, 0.2f, 1, 2, 0, 0, 1, 0, -1, -1};
const RecordedEvent kRouletteEvent{"ai_plugin_tarquel_roulette",
                                   kActionDialogOn,
                                   {{key("fltr"), Value::integer(4)},
                                    {key("rosz"), real(80)},
                                    {key("rofp"), Value::boolean(true)},
                                    {key("roci"), Value::integer(2)},
                                    {key("ropr"), Value::boolean(true)},
                                    {key("ropl"), real(0.25f)},
                                    {key("ropx"), real(0.3f)},
                                    {key("ropy"), real(0.2f)},
                                    {key("rore"), Value::integer(2)},
                                    {key("rosp"), real(0.1f)}}};

// A curved target, so that Crenellate's line mode matters, and a cornered one for Roulette.
constexpr const char* kArch = "M 0,0 C 40,60 160,60 200,0";
constexpr const char* kCorner = "M 0,0 L 120,0 L 120,90";

RecordedEvent with(RecordedEvent event, const char* code, Value value) {
  for (auto& [k, v] : event.values) {
    if (k == key(code)) v = value;
  }
  return event;
}

TEST_F(ShapesRoads, CrenellateRecordsEveryKeyAndPlaysItBack) {
  const HostFilter crenellate = t.filter("Tarquel crenellate");
  t.createBlock(crenellate);
  t.setBlockValue(crenellate, kCrenellateRecord, kCrenellateSettings);
  const HostArt run = t.addPath(kArch);
  const HostArt played = t.addPath(kArch, false);
  t.host.actions().startRecording("every key");
  ASSERT_EQ(t.host.runFilter(crenellate), kNoErr);
  const actions::ActionSet set = t.host.actions().stopRecording();
  ASSERT_EQ(set.events.size(), 1u);
  EXPECT_EQ(set.events[0].event, kCrenellateEvent.event);
  EXPECT_EQ(set.events[0].dialogStatus, kActionDialogOn);
  EXPECT_EQ(valuesText(set.events[0].values), valuesText(kCrenellateEvent.values));
  EXPECT_TRUE(set.events[0].values == kCrenellateEvent.values) << "exact values and units";
  EXPECT_NE(t.text(run), kArch);

  selectOnly(played);
  ASSERT_EQ(t.host.playActionSet(set, false), kNoErr);
  EXPECT_EQ(t.text(played), t.text(run));
  EXPECT_TRUE(t.front.shown.empty());
}

TEST_F(ShapesRoads, RouletteRecordsEveryKeyAndPlaysItBack) {
  const HostFilter roulette = t.filter("Tarquel roulette");
  t.createBlock(roulette);
  for (const bool onOutline : {true, false}) {
    SCOPED_TRACE(onOutline ? "on the outline" : "off it");
    RouletteParams settings = kRouletteSettings;
    settings.ptOnRoulette = onOutline ? 1 : 0;
    t.setBlockValue(roulette, kRouletteRecord, settings);
    const HostArt run = t.addPath(kCorner);
    const HostArt played = t.addPath(kCorner, false);
    selectOnly(run);
    t.host.actions().startRecording("every key");
    ASSERT_EQ(t.host.runFilter(roulette), kNoErr);
    const actions::ActionSet set = t.host.actions().stopRecording();
    ASSERT_EQ(set.events.size(), 1u);
    const RecordedEvent expected = with(kRouletteEvent, "ropr", Value::boolean(onOutline));
    EXPECT_EQ(set.events[0].event, expected.event);
    EXPECT_EQ(set.events[0].dialogStatus, kActionDialogOn);
    EXPECT_EQ(valuesText(set.events[0].values), valuesText(expected.values));
    EXPECT_TRUE(set.events[0].values == expected.values) << "exact values and units";
    EXPECT_NE(t.text(run), kCorner);

    selectOnly(played);
    ASSERT_EQ(t.host.playActionSet(set, false), kNoErr);
    EXPECT_EQ(t.text(played), t.text(run));
  }
  EXPECT_TRUE(t.front.shown.empty());
}

struct KeyCase {
  const char* name;
  const RecordedEvent* event;
  const char* target;
  const char* code;
  Value other;  // a value that changes the result
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EachKey : public ShapesRoads, public ::testing::WithParamInterface<KeyCase> {};

// Playback reads the key: another value gives another result.
TEST_P(EachKey, IsReadOnPlayback) {
  const KeyCase& c = GetParam();
  const HostArt asRecorded = t.addPath(c.target);
  const HostArt changed = t.addPath(c.target, false);
  selectOnly(asRecorded);
  ASSERT_EQ(t.host.playEvent(*c.event, false), kNoErr);
  selectOnly(changed);
  ASSERT_EQ(t.host.playEvent(with(*c.event, c.code, c.other), false), kNoErr);
  EXPECT_NE(t.text(changed), t.text(asRecorded));
  EXPECT_TRUE(t.front.shown.empty());
}

const RecordedEvent kRouletteOffOutline = with(kRouletteEvent, "ropr", Value::boolean(false));

INSTANTIATE_TEST_SUITE_P(
    Keys, EachKey,
    ::testing::Values(KeyCase{"crci", &kCrenellateEvent, kArch, "crci", Value::integer(4)},
                      KeyCase{"crln", &kCrenellateEvent, kArch, "crln", real(60)},
                      KeyCase{"crsx", &kCrenellateEvent, kArch, "crsx", real(1)},
                      KeyCase{"crsy", &kCrenellateEvent, kArch, "crsy", real(25)},
                      KeyCase{"crkx", &kCrenellateEvent, kArch, "crkx", real(0.3f)},
                      KeyCase{"crox", &kCrenellateEvent, kArch, "crox", real(-0.05f)},
                      KeyCase{"crsm", &kCrenellateEvent, kArch, "crsm", Value::integer(1)},
                      KeyCase{"crmi", &kCrenellateEvent, kArch, "crmi", real(1000)},
                      KeyCase{"crvx", &kCrenellateEvent, kArch, "crvx", Value::boolean(false)},
                      KeyCase{"crxe", &kCrenellateEvent, kArch, "crxe", real(0.6f)},
                      KeyCase{"crvy", &kCrenellateEvent, kArch, "crvy", Value::boolean(false)},
                      KeyCase{"crye", &kCrenellateEvent, kArch, "crye", real(10)},
                      KeyCase{"crvk", &kCrenellateEvent, kArch, "crvk", Value::boolean(false)},
                      KeyCase{"crke", &kCrenellateEvent, kArch, "crke", real(0.2f)},
                      KeyCase{"rosz", &kRouletteEvent, kCorner, "rosz", real(60)},
                      KeyCase{"rofp", &kRouletteEvent, kCorner, "rofp", Value::boolean(false)},
                      KeyCase{"roci", &kRouletteEvent, kCorner, "roci", Value::integer(1)},
                      KeyCase{"ropr", &kRouletteEvent, kCorner, "ropr", Value::boolean(false)},
                      KeyCase{"ropl", &kRouletteEvent, kCorner, "ropl", real(0.5f)},
                      KeyCase{"ropx", &kRouletteOffOutline, kCorner, "ropx", real(-0.2f)},
                      KeyCase{"ropy", &kRouletteOffOutline, kCorner, "ropy", real(-0.3f)},
                      KeyCase{"rore", &kRouletteEvent, kCorner, "rore", Value::integer(1)},
                      KeyCase{"rosp", &kRouletteEvent, kCorner, "rosp", real(0.3f)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarquel::e2e
