// The three roads of a filter through the loaded plug-in: from the menu ("AI Get Parameters"
// then "AI Go") with the parameter block the host keeps, the host's repeat, and playback of
// recorded actions; with the alerts of an empty selection, a failed read and a parameter out
// of range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/actions/four_char_code.h"
#include "platform/sdk/action_manager_suite.h"
#include "tests/plugin/plugin_fixture.h"

namespace tarquel::e2e {
namespace {

using actions::RecordedEvent;
using actions::Value;

// Percent is 100 times the degree the parameter block holds: a stored 0.5 is recorded as 50 and
// the default 1.0 as 100. Nothing is checked here, so the out-of-range cases can pass 150, -1 or
// NaN through it.
RecordedEvent straightenEvent(float percent) {
  return {"ai_plugin_tarquel_straighten", kActionDialogOn,
          {{key("fltr"), Value::integer(7)}, {key("stdg"), Value::real(percent, kActionUnitAngle)}}};
}

// A gentle wave of four curves: every filter changes it.
constexpr const char* kWave = "M 0,0 C 5,3 10,3 15,0 C 20,-3 25,-3 30,0 C 35,3 40,3 45,0 C 50,-3 55,-3 60,0";

// GoogleTest builds a new fixture object for each test, so every test has its own host, document
// and freshly loaded plug-in, and no parameter block carries over from another test.
class Roads : public ::testing::Test {
 protected:
  void SetUp() override {
    t.load();
    // Tests compare the whole list of shown alerts, so whatever loading put there must go first.
    t.front.shown.clear();
  }
  // The document as it was, with every path marked unchanged.
  void markUnchanged() { t.document().clearChangedMarks(); }
  // Tells a run's work from the test's own setup only when markUnchanged() was called after the
  // paths were added.
  bool changed(HostArt path) { return t.art(path).changed; }

  Tarquel t;
};

TEST_F(Roads, TheFirstMessageMakesTheBlockWithEveryFiltersDefaults) {
  const HostFilter straighten = t.filter("Tarquel straighten");
  // The host holds no parameter memory for the filter yet, which block() returns as an empty span.
  EXPECT_TRUE(t.block(straighten).empty());
  t.addPath(kWave);
  ASSERT_EQ(t.host.runFilter(straighten), kNoErr);
  // This has to stop the test on failure: blockValue() copies from the given offset without
  // checking the block's size.
  ASSERT_EQ(t.block(straighten).size(), kParameterBlockSize);

  // Offset is where a 16-byte dialog record starts: the float value at +0, the preview byte at +4
  // and the two position coordinates at +8 and +12.
  struct Expected {
    const char* field;
    size_t offset;
    float value;
  };
  // Each dialog record ends with its preview box (on) and the dialog position (-1, -1), but
  // the dialog just accepted keeps where it was left.
  for (const auto& [name, offset, value] : {Expected{"Simplify error", kSimplifyRecord, 5.0f},
                                            Expected{"Smooth radius", kSmoothRecord, 10.0f},
                                            Expected{"Straighten degree", kStraightenRecord, 1.0f}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(t.blockValue<float>(straighten, offset), value);
    EXPECT_EQ(t.blockValue<uint8_t>(straighten, offset + 4), 1);
    // Only Straighten's dialog was opened by this run, so its position must have moved off -1,
    // while the Simplify and Smooth records must still hold -1 in both coordinates.
    const bool placed = offset == kStraightenRecord;
    EXPECT_EQ(t.blockValue<int32_t>(straighten, offset + 8) != -1, placed);
    EXPECT_EQ(t.blockValue<int32_t>(straighten, offset + 12) != -1, placed);
  }
  // Roughen's record is longer than the others, 28 bytes from 176 to the block's end at 204: four
  // 4-byte values, four one-byte flags at +16 and the dialog position at +20 and +24.
  EXPECT_EQ(t.blockValue<float>(straighten, kRoughenRecord), 100.0f) << "size";
  EXPECT_EQ(t.blockValue<float>(straighten, kRoughenRecord + 4), 3.0f) << "detail";
  EXPECT_EQ(t.blockValue<int32_t>(straighten, kRoughenRecord + 8), 3) << "angle type Fixed";
  EXPECT_EQ(t.blockValue<float>(straighten, kRoughenRecord + 12), 90.0f) << "angle offset";
  // The four flags are read as one little-endian word, so the first flag is the lowest byte: bytes
  // 0, 0, 1, 1 in memory give 0x01010000.
  EXPECT_EQ(t.blockValue<uint32_t>(straighten, kRoughenRecord + 16), 0x01010000u)
      << "centre varies off, smooth off, preview on, selected on";
  EXPECT_EQ(t.blockValue<int32_t>(straighten, kRoughenRecord + 20), -1);
  EXPECT_EQ(t.blockValue<int32_t>(straighten, kRoughenRecord + 24), -1);

  EXPECT_TRUE(t.block(t.filter("Tarquel simplify")).empty()) << "each filter has its own block";
}

// With no dialog wired in, "AI Get Parameters" keeps what the block holds, and every later run
// and the host's repeat use it.
TEST_F(Roads, LaterRunsAndTheRepeatUseTheStoredBlock) {
  const HostFilter straighten = t.filter("Tarquel straighten");
  t.createBlock(straighten);
  // Degree 0 leaves the wave as it is, whereas the default 1.0 would flatten it, so an unchanged
  // path shows that the stored value was used.
  t.setBlockValue(straighten, kStraightenRecord, 0.0f);
  const HostArt path = t.addPath(kWave);
  ASSERT_EQ(t.host.runFilter(straighten), kNoErr);
  EXPECT_EQ(t.text(path), kWave);
  ASSERT_EQ(t.host.repeatLastFilter(), kNoErr);
  EXPECT_EQ(t.text(path), kWave);
  EXPECT_EQ(t.blockValue<float>(straighten, kStraightenRecord), 0.0f);

  // The block is changed between two repeats, which shows that a repeat reads the block as it
  // stands and not a copy from the last run. The wave's anchors lie at x = 0, 15, 30, 45 and 60,
  // all at y = 0; merging the four lines in pairs leaves 0, 30 and 60.
  t.setBlockValue(straighten, kStraightenRecord, 1.0f);
  ASSERT_EQ(t.host.repeatLastFilter(), kNoErr);
  EXPECT_EQ(t.text(path), "M 0,0 L 30,0 L 60,0") << "four lines, merged pairwise";
  EXPECT_TRUE(t.front.shown.empty());
}

// The menu run and the repeat both work on the same path, so it is straightened twice at half
// strength. The recording must hold both events, and playing the set has to apply both to the
// second path to reach the same shape.
TEST_F(Roads, RepeatRecordsAgainWithTheDegreeAsAPercentAndPlaybackReadsItBack) {
  const HostFilter straighten = t.filter("Tarquel straighten");
  t.createBlock(straighten);
  t.setBlockValue(straighten, kStraightenRecord, 0.5f);
  const HostArt run = t.addPath(kWave);
  // Unselected, so that the two recorded runs pass it by and it still has the original wave when
  // playback starts.
  const HostArt played = t.addPath(kWave, false);

  t.host.actions().startRecording("twice");
  ASSERT_EQ(t.host.runFilter(straighten), kNoErr);
  ASSERT_EQ(t.host.repeatLastFilter(), kNoErr);
  const actions::ActionSet set = t.host.actions().stopRecording();
  ASSERT_EQ(set.events.size(), 2u);
  for (const RecordedEvent& event : set.events) {
    EXPECT_EQ(event.event, "ai_plugin_tarquel_straighten");
    EXPECT_EQ(event.dialogStatus, kActionDialogOn);
    EXPECT_EQ(valuesText(event.values), "fltr=7 stdg=50#Ang");
  }

  // Playback works on the current selection, so the path already straightened has to leave it, or
  // it would be changed a third time and the comparison would fail.
  t.document().deselectAll();
  t.document().setSelected(played, true);
  ASSERT_EQ(t.host.playActionSet(set, false), kNoErr);
  // Without this check, the equality below would also hold if neither path had been changed.
  EXPECT_NE(t.text(played), kWave);
  EXPECT_EQ(t.text(played), t.text(run));
  EXPECT_TRUE(t.front.shown.empty());
}

struct RoundTripCase {
  const char* filter;
  const char* event;
  int32_t dialogStatus;
  const char* values;  // as valuesText writes them
};

// GoogleTest finds this overload by argument-dependent lookup and prints the filter's name for a
// failing case instead of the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.filter; }

// Taking the parameter interface beside Roads lets the parameterised tests use the same loaded
// host and helpers.
class RoundTrip : public Roads, public ::testing::WithParamInterface<RoundTripCase> {};

// A menu run records the filter's defaults; playing the recording on a copy of the path in
// the same place gives the same result.
TEST_P(RoundTrip, PlaybackOfAMenuRunGivesTheSameResult) {
  const RoundTripCase& c = GetParam();
  const HostArt run = t.addPath(kWave);
  const HostArt played = t.addPath(kWave, false);
  t.host.actions().startRecording("one");
  // No createBlock() here: this first run makes the block itself, so the recorded values are the
  // plug-in's own defaults.
  ASSERT_EQ(t.host.runFilter(t.filter(c.filter)), kNoErr);
  const actions::ActionSet set = t.host.actions().stopRecording();
  ASSERT_EQ(set.events.size(), 1u);
  EXPECT_EQ(set.events[0].event, c.event);
  EXPECT_EQ(set.events[0].dialogStatus, c.dialogStatus);
  // One text comparison covers the keys, their order, the values to four decimals and the units.
  EXPECT_EQ(valuesText(set.events[0].values), c.values);
  EXPECT_NE(t.text(run), kWave) << "the run changed the path";

  t.document().deselectAll();
  t.document().setSelected(played, true);
  ASSERT_EQ(t.host.playActionSet(set, false), kNoErr);
  EXPECT_EQ(t.text(played), t.text(run));
  // The path text leaves out the corner flags, so they are compared on their own.
  EXPECT_EQ(cornersOf(t.art(played)), cornersOf(t.art(run)));
  EXPECT_TRUE(t.front.shown.empty());
}

// Straighten's default degree 1.0 appears as 100, being recorded as a percent; the other filters
// record their block values unscaled. Reverse path has no settings, so its event carries the
// filter number alone and no dialog status.
INSTANTIATE_TEST_SUITE_P(
    Filters, RoundTrip,
    ::testing::Values(
        RoundTripCase{"Tarquel reverse path", "ai_plugin_tarquel_reversepath", kActionDialogNone, "fltr=3"},
        RoundTripCase{"Tarquel straighten", "ai_plugin_tarquel_straighten", kActionDialogOn, "fltr=7 stdg=100#Ang"},
        RoundTripCase{"Tarquel simplify", "ai_plugin_tarquel_simplify", kActionDialogOn, "fltr=5 smpe=5#Nne"},
        RoundTripCase{"Tarquel smooth", "ai_plugin_tarquel_smooth", kActionDialogOn, "fltr=6 smth=10#Nne"},
        RoundTripCase{"Tarquel polar noise", "ai_plugin_tarquel_polarnoise", kActionDialogOn,
                      "fltr=2 pnsz=100#Nne pndt=3#Nne pnat=3 pnoa=90#Nne pncv=false pnsm=false"}),
    [](const auto& info) {
      // Pointer arithmetic skips the 8 characters of the common prefix, so each filter name here
      // must start with it. GoogleTest allows no spaces in a test name: "Tarquel polar noise"
      // becomes "polarnoise".
      std::string name = info.param.filter + std::string_view("Tarquel ").size();
      std::erase(name, ' ');
      return name;
    });

TEST_F(Roads, AnActionWithoutItsFilterNumberShowsTheErrorAndChangesNothing) {
  const HostArt path = t.addPath(kWave);
  markUnchanged();
  // The degree is present and in range, which leaves the absent filter number as the only cause of
  // the error.
  const RecordedEvent event{"ai_plugin_tarquel_straighten", kActionDialogOn,
                            {{key("stdg"), Value::real(100, kActionUnitAngle)}}};
  EXPECT_EQ(t.host.playEvent(event, false), kDialogExceptionErr);
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kErrorAlert}));
  EXPECT_FALSE(changed(path));
}

TEST_F(Roads, AnActionWithAnUnknownFilterNumberDoesNothing) {
  const HostArt path = t.addPath(kWave);
  markUnchanged();
  // The filters use the numbers 1 to 7, so 0 and 8 are the nearest values outside. The event still
  // names Straighten, which shows that the number decides what runs and not the event's name.
  // Unlike an absent number, an unknown one gives no error.
  for (int32_t number : {0, 8, -1, 99}) {
    SCOPED_TRACE(number);
    const RecordedEvent event{"ai_plugin_tarquel_straighten", kActionDialogOn,
                              {{key("fltr"), Value::integer(number)}, {key("stdg"), Value::real(100, kActionUnitAngle)}}};
    EXPECT_EQ(t.host.playEvent(event, false), kNoErr);
  }
  EXPECT_TRUE(t.front.shown.empty());
  EXPECT_FALSE(changed(path));
}

struct OutOfRangeCase {
  const char* name;
  RecordedEvent event;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* os) { *os << c.name; }

class OutOfRange : public Roads, public ::testing::WithParamInterface<OutOfRangeCase> {};

// The result code is the same as for an action that cannot be read; only the alert tells the two
// apart.
TEST_P(OutOfRange, PlaybackShowsItsAlertAndChangesNothing) {
  const HostArt path = t.addPath(kWave);
  markUnchanged();
  EXPECT_EQ(t.host.playEvent(GetParam().event, false), kDialogExceptionErr);
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kBadParameterAlert}));
  EXPECT_FALSE(changed(path));
}

// Puts the filter number first and the other values after it in the order given. Each code must be
// a valid four-character code, because key() dereferences the parsed result unchecked.
RecordedEvent withFilterNumber(const char* event, int32_t number, std::vector<std::pair<const char*, Value>> values) {
  RecordedEvent e{event, kActionDialogOn, {{key("fltr"), Value::integer(number)}}};
  for (const auto& [code, value] : values) e.values.emplace_back(key(code), value);
  return e;
}

// Every value but size and detail is fixed at its default, so a refusal can only come from those
// two; roughen(100, 3) would be the default settings.
RecordedEvent roughen(float size, float detail) {
  return withFilterNumber("ai_plugin_tarquel_polarnoise", 2,
                          {{"pnsz", Value::real(size)},
                           {"pndt", Value::real(detail)},
                           {"pnat", Value::integer(3)},
                           {"pnoa", Value::real(90)},
                           {"pncv", Value::boolean(false)},
                           {"pnsm", Value::boolean(false)}});
}

// Every ordered comparison with NaN is false, so a range test written as "below the minimum or
// above the maximum" would let it pass; hence a case of its own.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The Straighten cases lie on both sides of its range of 0 to 100 percent. For Simplify's
// tolerance and Roughen's detail, zero itself is already refused.
INSTANTIATE_TEST_SUITE_P(
    Parameters, OutOfRange,
    ::testing::Values(OutOfRangeCase{"StraightenBeyondAHundredPercent", straightenEvent(150)},
                      OutOfRangeCase{"StraightenBelowNothing", straightenEvent(-1)},
                      OutOfRangeCase{"StraightenNotANumber", straightenEvent(kNaN)},
                      OutOfRangeCase{"SimplifyWithoutTolerance", withFilterNumber("ai_plugin_tarquel_simplify", 5,
                                                                                  {{"smpe", Value::real(0)}})},
                      OutOfRangeCase{"SmoothNegativeRadius", withFilterNumber("ai_plugin_tarquel_smooth", 6,
                                                                              {{"smth", Value::real(-1)}})},
                      OutOfRangeCase{"RoughenWithoutGrid", roughen(100, 0)},
                      OutOfRangeCase{"RoughenFarBeyondThePage", roughen(1e30f, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings the dialog offers on a path a million million units long: Smooth would sample it
// without end.
TEST_F(Roads, PathsTooLargeForTheSettingsShowTheirOwnAlertAndChangeNothing) {
  const HostArt path = t.addPath("M 0,0 L 1e12,0");
  markUnchanged();
  // Radius 10 is the filter's default, so the refusal comes from the path's length and not from
  // the setting.
  t.host.playEvent(withFilterNumber("ai_plugin_tarquel_smooth", 6, {{"smth", Value::real(10)}}), false);
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kTooLargeAlert}));
  EXPECT_FALSE(changed(path));
}

// Each path's work is bounded on its own: paths that each stay within the bound are all done,
// however much they take together (three lines of 800,000 samples each for Simplify, which
// bounds one path at some 2.1 million).
TEST_F(Roads, EveryPathIsBoundedOnItsOwnNotByTheOthers) {
  std::vector<HostArt> lines;
  // 800,000 samples for 160,000 units are five to the unit. Three lines make 2.4 million, more
  // than the bound of one path, so a bound shared by the run would stop at the third line.
  for (int i = 0; i < 3; ++i) lines.push_back(t.addPath("M 0," + std::to_string(i) + " L 160000," + std::to_string(i)));
  markUnchanged();
  EXPECT_EQ(t.host.playEvent(withFilterNumber("ai_plugin_tarquel_simplify", 5, {{"smpe", Value::real(1)}}), false), kNoErr);
  EXPECT_TRUE(t.front.shown.empty());
  for (HostArt line : lines) EXPECT_TRUE(changed(line)) << line;
}

// A path that fails ends the run as a run of one path after the other would end: the paths
// before it are written, it and those after it are left as they were.
TEST_F(Roads, ThePathsBeforeTheOneThatFailsAreWrittenAndTheOthersLeft) {
  // The expectations rely on the filter taking the paths in the order they are added here. The
  // first and third have the same shape, so only their place beside the failing one makes their
  // outcomes differ.
  const HostArt before = t.addPath(kWave);
  const HostArt failing = t.addPath("M 0,0 L 1e12,0");
  const HostArt after = t.addPath(kWave);
  markUnchanged();
  t.host.playEvent(withFilterNumber("ai_plugin_tarquel_smooth", 6, {{"smth", Value::real(10)}}), false);
  // One alert for the whole run, although two paths are left undone.
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kTooLargeAlert}));
  EXPECT_TRUE(changed(before));
  EXPECT_FALSE(changed(failing));
  EXPECT_FALSE(changed(after));
}

TEST_F(Roads, AParameterOutOfRangeFromTheMenuShowsItsAlertAndIsNotRecorded) {
  const HostFilter straighten = t.filter("Tarquel straighten");
  t.createBlock(straighten);
  // Twice the full degree of 1.0, written straight into the block.
  t.setBlockValue(straighten, kStraightenRecord, 2.0f);
  t.setBlockValue<uint8_t>(straighten, kStraightenRecord + 4, 0);  // no preview: OK keeps the value
  const HostArt path = t.addPath(kWave);
  markUnchanged();
  t.host.actions().startRecording("refused");
  // A refused menu run still returns kNoErr, where playback of a bad parameter returns
  // kDialogExceptionErr; the alert and the empty recording are what show the refusal.
  EXPECT_EQ(t.host.runFilter(straighten), kNoErr);
  EXPECT_TRUE(t.host.actions().stopRecording().events.empty());
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kBadParameterAlert}));
  EXPECT_FALSE(changed(path));
}

TEST_F(Roads, AnEmptySelectionIsReportedFromTheMenuAndSilentOnPlayback) {
  const HostArt path = t.addPath(kWave, false);
  markUnchanged();
  const HostFilter straighten = t.filter("Tarquel straighten");
  // With nothing selected the menu item would be greyed out and the filter never reached, so its
  // automatic enabling is switched off.
  t.alwaysEnable(straighten);
  t.host.actions().startRecording("nothing");
  EXPECT_EQ(t.host.runFilter(straighten), kNoErr);
  EXPECT_TRUE(t.host.actions().stopRecording().events.empty());
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kNoSelectionAlert}));

  // The alert of the menu run is dropped so that the check below sees only what playback shows.
  t.front.shown.clear();
  // The percent is in range, so the silent success comes from the empty selection alone.
  EXPECT_EQ(t.host.playEvent(straightenEvent(100), false), kNoErr);
  EXPECT_TRUE(t.front.shown.empty());
  EXPECT_FALSE(changed(path));
}

}  // namespace
}  // namespace tarquel::e2e
