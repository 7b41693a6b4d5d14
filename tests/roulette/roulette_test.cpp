/*
 * Rolls a circle or a selected outline along paths and measures the trace against geometry that
 * the tests work out for themselves. Most tests go through roll(), which builds a filter from the
 * parameters and applies it to one path; sampled points of the result are then held against a
 * distance, a cycloid or another trace. The size is the perimeter of the rolling shape, so a
 * circle of size 100 has a radius of 100 / 2π, about 15.92. Refusals come in two kinds: parameters
 * fail an internal check, while paths that cannot be rolled on throw a code.
 */
#include "plugin/filters/roulette/roulette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "plugin/geometry/check.h"
#include "tests/crenellate/path_text.h"
#include "tests/geometry/expect_failure.h"
#include "tests/support/path_fixtures.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The circle's centre traced: ptOnRoulette off at (0, 0).
RouletteParams centreOfCircle(float size) {
  RouletteParams p = kDefaultRouletteParams;
  p.size = size;
  p.ptOnRoulette = 0;
  p.x = 0;
  p.y = 0;
  return p;
}

// A point of the circle's outline traced.
RouletteParams pointOfCircle(float size, float offset) {
  // ptOnRoulette keeps its default, which must mean that a point of the outline is traced: offset
  // counts only then, and x and y are ignored.
  RouletteParams p = kDefaultRouletteParams;
  p.size = size;
  p.offset = offset;
  return p;
}

// The filter is new for each call, so no roll can depend on an earlier one. A selected item cannot
// be passed this way; the test for it builds its own filter.
KPathList roll(const RouletteParams& p, const KPathList& path) { return VRoulette(p).applyToList(path); }

// The nearest distance from p to a dense polyline.
float distanceToPolyline(KPoint p, const std::vector<KPoint>& line) {
  // With fewer than two points the loop does not run and the largest float is returned, so a check
  // for a small distance fails instead of passing on an empty line.
  float best = std::numeric_limits<float>::max();
  for (size_t i = 1; i < line.size(); ++i) {
    const KPoint a = line[i - 1], d = line[i] - a;
    const float len2 = d.x * d.x + d.y * d.y;
    // t is the foot of the perpendicular from p, held within the segment. For a = (0, 0), d = (10,
    // 0) and p = (15, 0) it is 150 / 100 = 1.5, cut to 1, which gives the distance 5 to the end
    // point. A segment of no length takes t = 0, since 0 / 0 would give no number.
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0f, 1.0f) : 0;
    best = std::min(best, distance(p, a + d * t));
  }
  return best;
}

TEST(Roulette, CircleCentreOffsetsAStraightPathToItsLeftOrWithFlipToItsRight) {
  const float radius = static_cast<float>(100 / (2 * kPi));
  for (bool flip : {false, true}) {
    RouletteParams p = centreOfCircle(100);
    p.flip = flip;
    const KPathList out = roll(p, pathFrom("M 0,0 L 300,0"));
    ASSERT_GT(out.count(), 0);
    EXPECT_FALSE(out.isClosed());
    // Within the fitter's tolerance of one unit.
    for (KPoint q : sampled(out)) EXPECT_NEAR(q.y, flip ? -radius : radius, 1.0f) << q.x << " flip " << flip;
    // The centre stands straight above or below the point of contact, so the trace begins and ends
    // at the x of the path's own ends.
    EXPECT_NEAR(out.getBezier(0).p0.x, 0, 0.05f);
    EXPECT_NEAR(out.getBezier(out.count() - 1).p3.x, 300, 0.05f);
  }
}

TEST(Roulette, CircleCentreSweepsAboutTheOutsideOfACorner) {
  const float radius = static_cast<float>(100 / (2 * kPi));
  // A right turn with the circle on the left, and a left turn with it flipped to the right.
  const struct {
    const char* path;
    bool flip;
    KPoint before;
  } cases[] = {{"M 0,0 L 200,0 L 200,-200", false, {200, radius}}, {"M 0,0 L 200,0 L 200,200", true, {200, -radius}}};
  for (const auto& c : cases) {
    const KPathList path = pathFrom(c.path);
    RouletteParams p = centreOfCircle(100);
    p.flip = c.flip;
    const KPathList out = roll(p, path);
    const std::vector<KPoint> base = sampled(path, 400);
    // The circle touches the path while it rolls and while it pivots on the corner, so its centre
    // stays one radius away from the path throughout.
    for (KPoint q : sampled(out)) EXPECT_NEAR(distanceToPolyline(q, base), radius, 1.0f) << q.x << "," << q.y;
    // The sweep carries the centre a quarter turn about the corner.
    const std::vector<KPoint> trace = sampled(out, 64);
    // The sweep begins beside the end of the first leg and ends beside the start of the second.
    // Both cases end at (200 + radius, 0), about (215.9, 0), because the circle is on the outer
    // side of the corner each time.
    for (KPoint expected : {c.before, KPoint{200 + radius, 0}}) {
      EXPECT_LT(distanceToPolyline(expected, trace), 1.0f) << c.path << ": " << expected.x << "," << expected.y;
    }
  }
}

// The cycloid of a circle of radius r rolling along the x axis from the origin, densely.
std::vector<KPoint> cycloid(double r, double length) {
  std::vector<KPoint> points;
  const int n = 6000;
  for (int i = 0; i <= n; ++i) {
    // The angle runs from 0 to length / r: for r = 15.92 and a length of 300 that is 6π, three
    // turns. The product is a double before it is divided by n, so no fraction is lost.
    // Neighbouring points are at most about 0.1 apart, well under the tolerance of one unit.
    const double theta = length / r * i / n;
    points.push_back({static_cast<float>(r * (theta - std::sin(theta))), static_cast<float>(r * (1 - std::cos(theta)))});
  }
  return points;
}

TEST(Roulette, CirclePointOnAStraightPathTracesACycloidOfThreeArches) {
  const KPathList out = roll(pointOfCircle(100, 0), pathFrom("M 0,0 L 300,0"));
  const double r = 100 / (2 * kPi);
  const std::vector<KPoint> expected = cycloid(r, 300);
  float top = 0;
  for (KPoint q : sampled(out)) {
    EXPECT_LT(distanceToPolyline(q, expected), 1.0f) << q.x << "," << q.y;
    top = std::max(top, q.y);
  }
  // The distances above are taken from the trace to the cycloid only, so a trace that covered just
  // a part of it would pass them. Reaching the full height of 2r, about 31.8, shows that the
  // arches are complete.
  EXPECT_NEAR(top, 2 * r, 0.5);
  // The traced point touches the path at the ends of the arches.
  const std::vector<KPoint> anchors = sampled(out, 1);
  for (float x : {0.0f, 100.0f, 200.0f, 300.0f}) {
    EXPECT_TRUE(std::any_of(anchors.begin(), anchors.end(), [&](KPoint a) { return distance(a, {x, 0}) < 0.2f; }))
        << "cusp at " << x;
  }
}

TEST(Roulette, ClosedPathRollsAWholeNumberOfTurnsAndTheTraceCloses) {
  // 1050 units round: ten turns of a shape of perimeter 105 rolling inside.
  const float baseRadius = static_cast<float>(1050 / (2 * kPi));
  // At the given size of 100 the path would take 10.5 turns and the trace could not meet its
  // start, so the perimeter has to be adjusted to 105.
  const KPathList out = roll(pointOfCircle(100, 0), circle(baseRadius));
  ASSERT_GT(out.count(), 0);
  EXPECT_TRUE(out.isClosed());
  EXPECT_LT(distance(out.getBezier(0).p0, out.getBezier(out.count() - 1).p3), 0.3f);
  // Ten cusps on the path, 105 apart.
  std::vector<KPoint> cusps;
  for (KPoint a : sampled(out, 1)) {
    const bool onPath = std::fabs(std::hypot(a.x, a.y) - baseRadius) < 0.3f;
    // The trace starts and ends at the same place, so a cusp can turn up twice among the anchors.
    // Points closer than one unit count as one; real cusps are over 100 units apart and cannot
    // merge.
    if (onPath && std::none_of(cusps.begin(), cusps.end(), [&](KPoint c) { return distance(c, a) < 1; })) {
      cusps.push_back(a);
    }
  }
  EXPECT_EQ(cusps.size(), 10u);
}

TEST(Roulette, TwoRepetitionsTraverseAnOpenPathThereAndBackAndCloseIt) {
  const float radius = static_cast<float>(100 / (2 * kPi));
  RouletteParams p = centreOfCircle(100);
  p.repetitions = 2;
  const KPathList out = roll(p, pathFrom("M 0,0 L 300,0"));
  EXPECT_TRUE(out.isClosed());
  // The circle keeps to the left of its direction of travel, so it is at y = +radius on the way
  // out and at -radius on the way back. A trace that went there only would leave one flag false.
  bool left = false, right = false;
  for (KPoint q : sampled(out)) {
    left = left || std::fabs(q.y - radius) < 1;
    right = right || std::fabs(q.y + radius) < 1;
  }
  EXPECT_TRUE(left && right);
}

TEST(Roulette, StartAndOffsetOfOneBehaveAsZero) {
  const KPathList path = pathFrom("M 0,0 C 50,80 150,-80 250,0");
  RouletteParams ones = pointOfCircle(60, 1);
  ones.startPtOnCurve = 1;
  EXPECT_EQ(beziersOf(roll(ones, path)), beziersOf(roll(pointOfCircle(60, 0), path)));
}

TEST(Roulette, SelectedItemRollsWhenGivenAndFailsItsCheckWhenNot) {
  RouletteParams p = kDefaultRouletteParams;
  p.curveType = kRouletteSelectedItem;
  VRoulette filter(p);
  const KPathList path = pathFrom("M 0,0 L 300,0");
  // The constructor accepts the curve type without an item; the check fails only when the filter
  // is applied. setSelectedItem has to come before applyToList.
  EXPECT_TRUE(failsInternalCheck([&] { filter.applyToList(path); }));
  KArray<HostPathSegment> square;
  // Both handles of each point lie on the point itself, which makes the four sides straight.
  for (KPoint q : {KPoint{0, 0}, KPoint{10, 0}, KPoint{10, 10}, KPoint{0, 10}}) square.append({{q.x, q.y}, {q.x, q.y}, {q.x, q.y}, 1});
  filter.setSelectedItem(std::make_unique<KRouletteSelectedItem>(square, HostRect{0, 10, 10, 0}));
  const KPathList out = filter.applyToList(path);
  ASSERT_GT(out.count(), 0);
  for (KPoint q : sampled(out)) EXPECT_TRUE(q.y > -0.5f && q.y < 40) << q.x << "," << q.y;
}

TEST(Roulette, ConstructorChecks) {
  // Each case starts from the defaults and changes only what it needs, so a failure points to the
  // value named.
  const auto with = [](std::function<void(RouletteParams&)> change) {
    RouletteParams p = kDefaultRouletteParams;
    change(p);
    return p;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The NaN cases matter because NaN compares false with every bound: a check written as "below 10
  // or above 500" would let it through. x and y are tested with ptOnRoulette at 0, since they are
  // not checked otherwise.
  const std::vector<std::pair<std::string, RouletteParams>> refused = {
      {"SizeUnder10", with([](auto& p) { p.size = 9.99f; })},
      {"SizeOver500", with([](auto& p) { p.size = 500.5f; })},
      {"SizeNaN", with([&](auto& p) { p.size = nan; })},
      {"StartNegative", with([](auto& p) { p.startPtOnCurve = -0.01f; })},
      {"StartBeyondOne", with([](auto& p) { p.startPtOnCurve = 1.01f; })},
      {"OffsetBeyondOne", with([](auto& p) { p.offset = 1.5f; })},
      {"OffsetNaN", with([&](auto& p) { p.offset = nan; })},
      {"XAt1000", with([](auto& p) { p.ptOnRoulette = 0; p.x = 1000; })},
      {"YNaN", with([&](auto& p) { p.ptOnRoulette = 0; p.y = nan; })},
  };
  for (const auto& [name, p] : refused) EXPECT_TRUE(failsInternalCheck([&] { VRoulette filter(p); })) << name;
  // The bounds 10, 500 and 1 belong to their ranges. A value that the chosen mode does not use may
  // be anything, even NaN.
  const std::vector<std::pair<std::string, RouletteParams>> accepted = {
      {"Size10", with([](auto& p) { p.size = 10; })},
      {"Size500", with([](auto& p) { p.size = 500; })},
      {"StartOne", with([](auto& p) { p.startPtOnCurve = 1; })},
      {"OffsetOne", with([](auto& p) { p.offset = 1; })},
      {"OffsetUnusedOffTheOutline", with([&](auto& p) { p.ptOnRoulette = 0; p.offset = nan; })},
      {"XUnusedOnTheOutline", with([&](auto& p) { p.x = 5000; })},
  };
  for (const auto& [name, p] : accepted) EXPECT_NO_THROW(VRoulette filter(p)) << name;
  VRoulette ones(with([](auto& p) { p.startPtOnCurve = 1; p.offset = 1; }));
  EXPECT_EQ(ones.params().startPtOnCurve, 0);
  EXPECT_EQ(ones.params().offset, 0);
}

TEST(Roulette, RotationBetweenTurnsTheSecondDirectionOntoTheFirst) {
  const struct {
    KPoint a, b;
    float sine, cosine;
  } cases[] = {
      {{1, 0}, {0, 1}, -1, 0},     // b a quarter turn counter-clockwise of a: turn back
      {{0, 1}, {1, 0}, 1, 0},
      {{2, 0}, {-3, 0}, 0, -1},
      {{1, 1}, {1, 1}, 0, 1},
      {{0.000005f, 0}, {0, 1}, 0, 1},  // too short to give a direction
  };
  for (const auto& c : cases) {
    // The result turns b onto a, whatever their lengths. In the first case sine -1 and cosine 0
    // take (0, 1) to (1, 0). A vector too short to have a direction gives no turn at all.
    const KSinCos turn = rotationBetween(c.a, c.b);
    EXPECT_NEAR(turn.sine, c.sine, 1e-6f);
    EXPECT_NEAR(turn.cosine, c.cosine, 1e-6f);
  }
}

TEST(Roulette, LocateWrappedFoldsDistancesIntoThePath) {
  const KPathList path = pathFrom("M 0,0 L 100,0");
  const KBezLengthInfoList table(path);
  const struct {
    float d, x;
  } cases[] = {{25, 25}, {-25, 75}, {125, 25}, {-225, 75}, {200, 100}, {0, 0}};
  for (const auto& c : cases) {
    // Whole path lengths are added or taken off until the distance fits: -225 + 300 = 75. A
    // positive multiple such as 200 lands on the end of the path, while 0 stays at its start.
    const KPathPosition at = locateWrapped(table, c.d);
    EXPECT_NEAR(path.pointAt(at.bezIndex, at.t).x, c.x, 1e-3f) << c.d;
  }
  EXPECT_TRUE(failsInternalCheck([&] { locateWrapped(table, std::numeric_limits<float>::infinity()); }));
}

TEST(Roulette, RefusesPathsItCannotRollOn) {
  RouletteParams many = kDefaultRouletteParams;
  many.repetitions = 1'000'000'000;
  KPathList notANumber = pathFrom("M 0,0 L 100,0");
  // Only a handle is NaN; the end points are ordinary numbers, so looking at those alone would not
  // find it.
  notANumber.append({{100, 0}, {NAN, 5}, {150, 0}, {200, 0}});
  // The closed triangle measures 1 + 1 + 1.41 = 3.41 units, less than the 5 that a loop needs.
  const struct {
    std::string name;
    RouletteParams params;
    KPathList path;
    int32_t code;
  } cases[] = {
      {"MillionsOfUnitsLong", kDefaultRouletteParams, pathFrom("M 0,0 L 30000000,0"), kTooMuchWorkCode},
      {"HandleNotANumber", kDefaultRouletteParams, std::move(notANumber), kTooMuchWorkCode},
      {"RepeatedWithoutEnd", many, pathFrom("M 0,0 L 100,0"), kTooMuchWorkCode},
      {"ClosedShorterThan5", kDefaultRouletteParams, pathFrom("M 0,0 L 1,0 L 1,1 Z"), kLoopTooSmallCode},
  };
  for (const auto& c : cases) EXPECT_TRUE(throwsCode(c.code, [&] { roll(c.params, c.path); })) << c.name;
}

// The path with a point-sized curve after its first, as a change in place may leave one
// (append never adds one).
KPathList withPointSizedCurve(const KPathList& path) {
  KPathList out;
  const KPoint p = path.getBezier(0).p3;
  out.append(path.getBezier(0));
  // The curve is appended with its handles away from p and then collapsed in place, as append
  // would drop a point-sized one. The path must have at least one curve; its curve i ends up at i
  // + 1 from the second on.
  out.append({p, p + KPoint{1, 1}, p + KPoint{2, 1}, p});
  out.bezierAt(1) = {p, p, p, p};
  for (int32_t i = 1; i < path.count(); ++i) out.append(path.getBezier(i));
  out.setClosed(path.isClosed());
  return out;
}

TEST(Roulette, APointSizedCurveRollsAsIfItWereNotThere) {
  const KPathList ring = circle(60);
  const KPathList with = withPointSizedCurve(ring);
  // Without this the comparison below could pass on two equal rings and show nothing.
  ASSERT_TRUE(with.hasPointSized());
  EXPECT_EQ(beziersOf(roll(kDefaultRouletteParams, with)), beziersOf(roll(kDefaultRouletteParams, ring)));
}

TEST(Roulette, PathWithoutCurvesGivesNothing) { EXPECT_EQ(roll(kDefaultRouletteParams, KPathList()).count(), 0); }

}  // namespace

namespace {

// A curve shorter than the float step of the arc length at its place: the two corners at its
// ends lie at one arc length and are one corner, which turns by nothing: the trace is that of
// the straight path.
TEST(Roulette, CornersAtOneArcLengthAreOneCorner) {
  // Floats near 1000 are about 0.00006 apart, more than the rise of 0.00005. Taken singly, the two
  // corners are quarter turns, one left and one right.
  const KPathList out = roll(kDefaultRouletteParams, pathFrom("M 0,0 L 1000,0 L 1000,0.00005 L 1100,0.00005"));
  const KPathList straight = roll(kDefaultRouletteParams, pathFrom("M 0,0 L 1100,0"));
  ASSERT_GT(out.count(), 0);
  const KPoint end = out.getBezier(out.count() - 1).p3, straightEnd = straight.getBezier(straight.count() - 1).p3;
  EXPECT_LT(distance(end, straightEnd), 0.01f) << end.x << "," << end.y;
}

}  // namespace

namespace {

// A path traversed far more often than the dialog offers may take only a few placements:
// each traversal takes what the first does.
TEST(Roulette, RepetitionsFarBeyondTheDialogsAreRefusedAfterAFewPlacements) {
  RouletteParams p = kDefaultRouletteParams;
  p.size = 10;
  const KPathList line = pathFrom("M 0,0 L 1000,0");
  // One traversal is 100 turns of a shape of size 10. The pair 40 and 41 pins the limit: 40,000
  // units of rolling are accepted and one traversal more is refused.
  for (int32_t repetitions : {10, 40, 41, 1000}) {
    p.repetitions = repetitions;
    if (repetitions <= 40) {
      EXPECT_GT(roll(p, line).count(), 0) << repetitions;
    } else {
      EXPECT_TRUE(throwsCode(kTooMuchWorkCode, [&] { roll(p, line); })) << repetitions;
    }
  }
}

}  // namespace
