#include "plugin/filters/straighten/straighten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/filters/path_fixture.h"
#include "tests/support/path_fixtures.h"

namespace {

KPathList straightened(const KPathList& in, const KPathSelectedList& sel, float degree) {
  return VStraighten({degree, 1, -1, -1}).applyToList(in, sel);
}

KPathList straightened(const KPathList& in, float degree) { return straightened(in, wholeSelection(in), degree); }

void expectNear(KPoint actual, KPoint expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

const char* const kMixedPath = "M 0,0 C 2,5 8,5 10,0 C 12,-3 11,-8 20,-6 L 25,0 C 30,2 35,-4 28,-9";

TEST(Straighten, DegreeZeroLeavesEveryCurveAsItWas) {
  const KPathList in = pathFrom(kMixedPath);
  EXPECT_EQ(beziersOf(straightened(in, 0)), beziersOf(in));
}

TEST(Straighten, DegreeOneTurnsEverySelectedCurveIntoALineOnItsAnchors) {
  const KPathList in = pathFrom(kMixedPath);
  const KPathList out = straightened(in, 1);
  ASSERT_EQ(out.count(), in.count());
  for (int32_t i = 0; i < in.count(); ++i) {
    const KBezier b = out.getBezier(i);
    EXPECT_EQ(b, (KBezier{in.getBezier(i).p0, in.getBezier(i).p0, in.getBezier(i).p3, in.getBezier(i).p3}))
        << "curve " << i;
  }
}

struct OneCurveCase {
  const char* name;
  KBezier curve;
  float degree;
  KPoint p1, p2;  // the expected control points
};

class StraightenOneCurve : public ::testing::TestWithParam<OneCurveCase> {};

TEST_P(StraightenOneCurve, MovesTheHandlesAsExpected) {
  const OneCurveCase& c = GetParam();
  KPathList in;
  in.append(c.curve);
  const KPathList out = straightened(in, c.degree);
  ASSERT_EQ(out.count(), 1);
  const KBezier b = out.getBezier(0);
  EXPECT_EQ(b.p0, c.curve.p0);
  EXPECT_EQ(b.p3, c.curve.p3);
  expectNear(b.p1, c.p1, "first control point");
  expectNear(b.p2, c.p2, "second control point");
}

const float kHalfRoot2 = std::numbers::sqrt2_v<float> / 2;

INSTANTIATE_TEST_SUITE_P(
    Cases, StraightenOneCurve,
    ::testing::Values(
        // Both handles at right angles above the chord: turned by 45 degrees towards it and halved.
        OneCurveCase{"HandlesAtRightAngles", {{0, 0}, {0, 4}, {10, 4}, {10, 0}}, 0.5f,
                     {2 * kHalfRoot2, 2 * kHalfRoot2}, {10 - 2 * kHalfRoot2, 2 * kHalfRoot2}},
        OneCurveCase{"HandlesBelowTheChord", {{0, 0}, {0, -4}, {10, -4}, {10, 0}}, 0.5f,
                     {2 * kHalfRoot2, -2 * kHalfRoot2}, {10 - 2 * kHalfRoot2, -2 * kHalfRoot2}},
        // A retracted handle stays on its anchor; the other one still turns.
        OneCurveCase{"ZeroHandleStaysOnItsAnchor", {{0, 0}, {0, 0}, {10, 4}, {10, 0}}, 0.5f, {0, 0},
                     {10 - 2 * kHalfRoot2, 2 * kHalfRoot2}},
        // Handles pointing straight away from the chord turn by half a turn times the degree;
        // for the second handle the tie in the side test turns it the other way, so both go down.
        OneCurveCase{"HandlesPointingAway", {{0, 0}, {-5, 0}, {15, 0}, {10, 0}}, 0.5f, {0, -2.5f}, {10, -2.5f}},
        // A loop whose ends coincide has no chord: its handles are only shortened.
        OneCurveCase{"DegenerateChordOnlyShortens", {{0, 0}, {4, 0}, {4, 4}, {0, 0}}, 0.5f, {2, 0}, {2, 2}},
        OneCurveCase{"QuarterDegree", {{0, 0}, {0, 4}, {10, 4}, {10, 0}}, 0.25f,
                     {3 * std::sin(float(std::numbers::pi / 8)), 3 * std::cos(float(std::numbers::pi / 8))},
                     {10 - 3 * std::sin(float(std::numbers::pi / 8)), 3 * std::cos(float(std::numbers::pi / 8))}}),
    [](const ::testing::TestParamInfo<OneCurveCase>& info) { return std::string(info.param.name); });

TEST(Straighten, DegenerateChordAtFullDegreeCollapsesAndIsDropped) {
  const KPathList in = pathFrom("M 0,0 C 4,0 4,4 0,0 C 2,1 4,1 6,0");
  const KPathList out = straightened(in, 1);
  EXPECT_EQ(beziersOf(out), (std::vector<KBezier>{{{0, 0}, {0, 0}, {6, 0}, {6, 0}}}));
}

// For any curve and degree d, each handle ends at (1 − d) times its old angle to the chord,
// on the same side, and (1 − d) times its old length.
TEST(Straighten, EveryHandleClosesItsAngleToTheChordByTheDegree) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> coordinate(-50, 50), fraction(0, 1);
  const auto signedAngle = [](KPoint from, KPoint to) {
    return std::atan2(double(from.x) * to.y - double(from.y) * to.x, double(from.x) * to.x + double(from.y) * to.y);
  };
  for (int trial = 0; trial < 500; ++trial) {
    const KBezier b{{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)},
                    {coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}};
    const float d = fraction(random);
    KPathList in;
    in.append(b);
    const KBezier s = straightened(in, d).getBezier(0);
    const KPoint chord = b.p3 - b.p0;
    // The first handle against the chord from P0, the second against the reversed chord from P3.
    const double before1 = signedAngle(chord, b.p1 - b.p0), after1 = signedAngle(chord, s.p1 - b.p0);
    const double before2 = signedAngle(-chord, b.p2 - b.p3), after2 = signedAngle(-chord, s.p2 - b.p3);
    if (std::fabs(before1) > 3.1 || std::fabs(before2) > 3.1) continue;  // too near the tie at pi
    EXPECT_NEAR(after1, (1 - d) * before1, 1e-3) << "trial " << trial;
    EXPECT_NEAR(after2, (1 - d) * before2, 1e-3) << "trial " << trial;
    EXPECT_NEAR(length(s.p1 - b.p0), (1 - d) * length(b.p1 - b.p0), 1e-3) << "trial " << trial;
    EXPECT_NEAR(length(s.p2 - b.p3), (1 - d) * length(b.p2 - b.p3), 1e-3) << "trial " << trial;
  }
}

TEST(Straighten, OnlyCurvesBetweenSelectedAnchorsChange) {
  const KPathList in = pathFrom(kMixedPath);
  // Anchors 1 and 2 selected (as points, then as handles): only curve 1 is selected.
  for (const KPathSelectedList& sel :
       {KPathSelectedList({0, 1, 1, 0, 0}, false), KPathSelectedList({0, 3, 2, 0, 0}, false)}) {
    const KPathList out = straightened(in, sel, 1);
    ASSERT_EQ(out.count(), in.count());
    EXPECT_EQ(out.getBezier(0), in.getBezier(0));
    EXPECT_EQ(out.getBezier(1), (KBezier{{10, 0}, {10, 0}, {20, -6}, {20, -6}}));
    EXPECT_EQ(out.getBezier(2), in.getBezier(2));
    EXPECT_EQ(out.getBezier(3), in.getBezier(3));
  }
  EXPECT_EQ(beziersOf(straightened(in, noSelection(in), 1)), beziersOf(in));
}

TEST(Straighten, ClosedPathKeepsItsFlagAndStraightensItsClosingCurve) {
  // Anchors 2 and 0 selected: only the closing curve, from anchor 2 back to anchor 0.
  const KPathList in = pathFrom("M 0,0 C 3,3 7,3 10,0 C 12,5 8,10 5,10 C 2,10 -2,5 0,0 Z");
  const KPathList out = straightened(in, KPathSelectedList({1, 0, 1}, true), 1);
  EXPECT_TRUE(out.isClosed());
  EXPECT_EQ(out.getBezier(0), in.getBezier(0));
  EXPECT_EQ(out.getBezier(1), in.getBezier(1));
  EXPECT_EQ(out.getBezier(2), (KBezier{{5, 10}, {5, 10}, {0, 0}, {0, 0}}));
}

}  // namespace
