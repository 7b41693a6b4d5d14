#include "plugin/filters/crenellate/crenellate.h"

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

CrenellateParams params(int32_t kind, float distance, float scaleY) {
  CrenellateParams p = kDefaultCrenellateParams;
  p.crenellateType = kind;
  p.distance = distance;
  p.scaleY = scaleY;
  return p;
}

KPathList crenellate(const CrenellateParams& p, const KPathList& in) {
  return VCrenellate(p).applyToList(in, wholeSelection(in));
}

// The anchors of an open chain: every start, then the last end.
std::vector<KPoint> anchorsOf(const KPathList& list) {
  std::vector<KPoint> anchors;
  for (const KBezier& b : list.beziers()) anchors.push_back(b.p0);
  if (list.count() > 0) anchors.push_back(list.getBezier(list.count() - 1).p3);
  return anchors;
}

void expectAnchors(const KPathList& list, const std::vector<KPoint>& expected, float tolerance = 1e-3f) {
  const std::vector<KPoint> anchors = anchorsOf(list);
  ASSERT_EQ(anchors.size(), expected.size());
  for (size_t i = 0; i < anchors.size(); ++i) {
    EXPECT_NEAR(anchors[i].x, expected[i].x, tolerance) << "anchor " << i;
    EXPECT_NEAR(anchors[i].y, expected[i].y, tolerance) << "anchor " << i;
  }
}

float radius(KPoint p) { return std::hypot(p.x, p.y); }

TEST(Crenellate, StraightPathIsCutIntoCellsOfEqualLength) {
  const KPathList path = pathFrom("M 0,0 L 120,0");
  // Two cells of 60 for a wished 50; one cell of 120 for a wished 130.
  expectAnchors(crenellate(params(1, 50, 10), path), {{0, 0}, {15, 0}, {15, 10}, {45, 10}, {45, 0}, {60, 0},
                                                      {75, 0}, {75, 10}, {105, 10}, {105, 0}, {120, 0}});
  const KPathList one = crenellate(params(1, 130, 10), path);
  expectAnchors(one, {{0, 0}, {30, 0}, {30, 10}, {90, 10}, {90, 0}, {120, 0}});
  // On a straight stretch every straight section is laid straight.
  for (const KBezier& b : one.beziers()) EXPECT_TRUE(b.isStraight());
  EXPECT_FALSE(one.isClosed());
}

TEST(Crenellate, StretchesShorterThanDontDoUnderStayAsTheyAre) {
  const KPathList path = pathFrom("M 0,0 L 120,0");
  const struct {
    float dontDoUnder;
    bool crenellated;
  } cases[] = {{121, false}, {120, true}, {0, true}};
  for (const auto& c : cases) {
    CrenellateParams p = params(1, 50, 10);
    p.dontDoUnder = c.dontDoUnder;
    const KPathList out = crenellate(p, path);
    if (c.crenellated) {
      EXPECT_EQ(out.count(), 10) << "dontDoUnder " << c.dontDoUnder;
    } else {
      EXPECT_EQ(beziersOf(out), beziersOf(path)) << "dontDoUnder " << c.dontDoUnder;
    }
  }
}

TEST(Crenellate, RectangleSidesAreStretchesOfTheirOwnAndTheCornersStay) {
  const KPathList out = crenellate(params(1, 50, 10), pathFrom("M 0,0 L 100,0 L 100,60 L 0,60 Z"));
  EXPECT_TRUE(out.isClosed());
  // 2 + 1 + 2 + 1 cells of five curves.
  ASSERT_EQ(out.count(), 30);
  const std::vector<KPoint> anchors = anchorsOf(out);
  for (KPoint corner : {KPoint{100, 0}, KPoint{100, 60}, KPoint{0, 60}, KPoint{0, 0}}) {
    EXPECT_TRUE(std::any_of(anchors.begin(), anchors.end(), [&](KPoint a) { return distance(a, corner) < 1e-3f; }))
        << corner.x << "," << corner.y;
  }
  EXPECT_NEAR(distance(anchors.front(), anchors.back()), 0, 1e-3f);
  // Positive heights stand to the left of a counter-clockwise path: inside.
  for (KPoint a : anchors) EXPECT_TRUE(a.x > -1e-3f && a.x < 100.001f && a.y > -1e-3f && a.y < 60.001f);
}

// Spikes with straight slopes (line mode 2) whose peaks stand 50 inside a counter-clockwise
// circle of radius r.
int peaksInside(const KPathList& out, float r) {
  const std::vector<KPoint> anchors = anchorsOf(out);
  return static_cast<int>(std::count_if(anchors.begin(), anchors.end(),
                                        [r](KPoint a) { return std::fabs(radius(a) - (r - 50)) < 0.5f; }));
}

TEST(Crenellate, SmoothClosedPathIsOneStretchFromItsFirstAnchor) {
  CrenellateParams p = params(2, 50, 50);
  p.lineMode = 2;
  const KPathList out = crenellate(p, circle(120));
  EXPECT_TRUE(out.isClosed());
  // 754 units around: 15 cells; four quarters of their own would give 4 × 3.
  EXPECT_EQ(peaksInside(out, 120), 15);
  EXPECT_NEAR(distance(out.getBezier(0).p0, {120, 0}), 0, 1e-3f);
  EXPECT_NEAR(distance(out.getBezier(out.count() - 1).p3, {120, 0}), 0, 1e-3f);
}

TEST(Crenellate, AStretchIsMeasuredWithoutItsPointSizedCurves) {
  // The whole path one stretch, its only curve point-sized (changed in place): without it
  // there is nothing to measure.
  KPathList path = pathFrom("M 0,0 L 100,0");
  path.bezierAt(0) = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
  ASSERT_TRUE(path.hasPointSized());
  EXPECT_TRUE(throwsCode(kInternalCheckFailure, [&] { crenellate(params(2, 50, 50), path); }));
}

TEST(Crenellate, ClosedPathIsEnteredAtItsFirstCorner) {
  // A circle whose third quarter leaves its start at a right angle to the second's arrival.
  KPathList path;
  path.append({{100, 0}, {100, 55.23f}, {55.23f, 100}, {0, 100}});
  path.append({{0, 100}, {-55.23f, 100}, {-80, 0}, {-100, 0}});
  path.append({{-100, 0}, {-100, -55.23f}, {-55.23f, -100}, {0, -100}});
  path.append({{0, -100}, {55.23f, -100}, {100, -55.23f}, {100, 0}});
  path.setClosed(true);
  CrenellateParams p = params(2, 50, 50);
  p.lineMode = 2;
  const KPathList out = crenellate(p, path);
  EXPECT_NEAR(distance(out.getBezier(0).p0, {-100, 0}), 0, 1e-3f);
  EXPECT_NEAR(distance(out.getBezier(out.count() - 1).p3, {-100, 0}), 0, 1e-3f);
}

TEST(Crenellate, UnselectedCurvesAreCopiedAndSelectedOnesCrenellated) {
  const KPathList path = pathFrom("M 0,0 L 100,0 L 100,100 L 200,100");
  const KPathSelectedList sel({0, 1, 1, 0}, false);
  const KPathList out = VCrenellate(params(1, 50, 10)).applyToList(path, sel);
  ASSERT_EQ(out.count(), 1 + 10 + 1);
  EXPECT_EQ(out.getBezier(0), path.getBezier(0));
  EXPECT_EQ(out.getBezier(11), path.getBezier(2));
  // Only the middle curve's two cells stand out, to its left (towards -x).
  expectAnchors(out, {{0, 0},     {100, 0},    {100, 12.5f}, {90, 12.5f}, {90, 37.5f}, {100, 37.5f}, {100, 50},
                      {100, 62.5f}, {90, 62.5f}, {90, 87.5f}, {100, 87.5f}, {100, 100}, {200, 100}});
}

TEST(Crenellate, PathWithoutCurvesGivesNothing) {
  const KPathList empty;
  EXPECT_EQ(VCrenellate(kDefaultCrenellateParams).applyToList(empty, KPathSelectedList({1}, false)).count(), 0);
}

// A quarter circle of radius 200 about the origin, one Bezier, 314 units long, counter-clockwise:
// its left normal points to the centre, so merlons of height 20 reach radius 180.
const char* const kArc = "M 200,0 C 200,110.457 110.457,200 0,200";

TEST(Crenellate, SquareTopsBendAlongACurvedStretchInLineMode1) {
  CrenellateParams p = params(1, 300, 20);
  const KPathList out = crenellate(p, pathFrom(kArc));
  int tops = 0, walls = 0;
  for (const KBezier& b : out.beziers()) {
    const float r0 = radius(b.p0), r3 = radius(b.p3);
    if (std::fabs(r0 - 180) < 0.1f && std::fabs(r3 - 180) < 0.1f) {
      ++tops;
      for (int i = 0; i <= 16; ++i) EXPECT_NEAR(radius(b.evaluate(i / 16.0f)), 180, 1.5f);
    } else if (std::fabs(std::fabs(r0 - r3) - 20) < 0.1f) {
      ++walls;
      EXPECT_TRUE(b.isStraight());
    }
  }
  EXPECT_GE(tops, 1);
  EXPECT_EQ(walls, 2);
}

TEST(Crenellate, SquareTopsStayStraightOnACurvedStretchInLineMode2) {
  CrenellateParams p = params(1, 300, 20);
  p.lineMode = 2;
  const KPathList out = crenellate(p, pathFrom(kArc));
  int tops = 0, walls = 0;
  for (const KBezier& b : out.beziers()) {
    const float r0 = radius(b.p0), r3 = radius(b.p3);
    if (std::fabs(r0 - 180) < 0.1f && std::fabs(r3 - 180) < 0.1f) {
      ++tops;
      EXPECT_TRUE(b.isStraight());
      // The chord of a top spanning 45 degrees of radius 180 passes 13.7 units inside the arc.
      EXPECT_NEAR(radius(b.evaluate(0.5f)), 180 - 13.7f, 0.5f);
    } else if (std::fabs(std::fabs(r0 - r3) - 20) < 0.1f) {
      ++walls;
      EXPECT_TRUE(b.isStraight());
    }
  }
  EXPECT_EQ(tops, 1);
  EXPECT_EQ(walls, 2);
}

TEST(Crenellate, VaryScaleYRunsTowardsItsEndValueWithoutReachingIt) {
  CrenellateParams p = params(1, 50, 0);
  p.varyScaleY = 1;
  p.scaleYEnd = 100;
  const KPathList out = crenellate(p, pathFrom("M 0,0 L 200,0"));
  float heights[4] = {};
  for (KPoint a : anchorsOf(out)) {
    const int cell = std::min(3, static_cast<int>(a.x / 50));
    heights[cell] = std::max(heights[cell], a.y);
  }
  EXPECT_NEAR(heights[0], 0, 1e-3f);
  EXPECT_NEAR(heights[1], 25, 1e-3f);
  EXPECT_NEAR(heights[2], 50, 1e-3f);
  EXPECT_NEAR(heights[3], 75, 1e-3f);
}

TEST(Crenellate, PositiveHeightsStandToTheLeftOfThePath) {
  const struct {
    const char* path;
    float scaleY;
    float expected;  // the extreme height of the spikes
  } cases[] = {{"M 0,0 L 100,0", 30, 30}, {"M 0,0 L 100,0", -30, -30}, {"M 100,0 L 0,0", 30, -30}};
  for (const auto& c : cases) {
    const std::vector<KPoint> anchors = anchorsOf(crenellate(params(2, 100, c.scaleY), pathFrom(c.path)));
    const auto [low, high] = std::minmax_element(anchors.begin(), anchors.end(),
                                                 [](KPoint a, KPoint b) { return a.y < b.y; });
    EXPECT_NEAR(c.expected > 0 ? high->y : low->y, c.expected, 1e-3f) << c.path << " " << c.scaleY;
    EXPECT_NEAR(c.expected > 0 ? low->y : high->y, 0, 1e-3f) << c.path << " " << c.scaleY;
  }
}

TEST(Crenellate, UserPathIsTheShapeOfKind8) {
  KArray<HostPathSegment> tent;
  for (KPoint p : {KPoint{0, 0}, KPoint{5, 10}, KPoint{10, 0}}) tent.append({{p.x, p.y}, {p.x, p.y}, {p.x, p.y}, 1});
  VCrenellate filter(params(kCrenellateSelectedPath, 100, 50));
  const KPathList path = pathFrom("M 0,0 L 100,0");
  EXPECT_TRUE(failsInternalCheck([&] { filter.applyToList(path, wholeSelection(path)); }));
  filter.setUserPath(std::move(tent));
  expectAnchors(filter.applyToList(path, wholeSelection(path)), {{0, 0}, {25, 0}, {50, 25}, {75, 0}, {100, 0}});
}

TEST(Crenellate, ShapesPushedPastTheStartGoOnAlongTheMirroredStretch) {
  // On a straight stretch the mirror image in the normal line continues the line.
  CrenellateParams p = params(2, 100, 10);
  p.offsetX = -0.5f;
  expectAnchors(crenellate(p, pathFrom("M 0,0 L 100,0")), {{0, 0}, {-25, 0}, {0, 10}, {25, 0}, {100, 0}});
}

TEST(Crenellate, ShapesPushedPastTheStartOfAnUprightLineFarOutToo) {
  // At x = 2^22 a float step is 0.5, more than the line's normal at its start, where its
  // handle is retracted: the mirror still has a direction. The same spike as above, turned a
  // quarter to the left.
  CrenellateParams p = params(2, 100, 10);
  p.offsetX = -0.5f;
  expectAnchors(crenellate(p, pathFrom("M 4194304,0 C 4194304,0 4194304,100 4194304,100")),
                {{4194304, 0}, {4194304, -25}, {4194294, 0}, {4194304, 25}, {4194304, 100}}, 0.5f);
}

TEST(Crenellate, ShapesPushedPastTheEndFoldBackInTheEndNormal) {
  // A quarter circle of radius 100 ending at (0, 100) heading -x: its end normal is the line
  // x = 0. The spike's peak stands on the end, inside the arc; its far foot lands at arc
  // length 1.25 L, the mirror image of 0.75 L.
  CrenellateParams p = params(2, 1000, 10);
  p.offsetX = 0.5f;
  p.lineMode = 2;
  const KPathList out = crenellate(p, pathFrom("M 100,0 C 100,55.2285 55.2285,100 0,100"));
  const double a = 0.75 * std::numbers::pi / 2;
  const KPoint foot{static_cast<float>(-100 * std::cos(a)), static_cast<float>(100 * std::sin(a))};
  const KPoint peak{0, 90};
  const std::vector<KPoint> anchors = anchorsOf(out);
  EXPECT_TRUE(std::any_of(anchors.begin(), anchors.end(), [&](KPoint q) { return distance(q, foot) < 0.1f; }));
  EXPECT_TRUE(std::any_of(anchors.begin(), anchors.end(), [&](KPoint q) { return distance(q, peak) < 0.1f; }));
  EXPECT_NEAR(distance(anchors.back(), {0, 100}), 0, 1e-3f);
}

struct BadCase {
  std::string name;
  CrenellateParams params;
  const char* path;
  int32_t code;
};

CrenellateParams with(std::function<void(CrenellateParams&)> change) {
  CrenellateParams p = kDefaultCrenellateParams;
  change(p);
  return p;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Crenellate, RefusesParametersAndPathsThatCannotBeCrenellated) {
  const std::vector<BadCase> cases = {
      {"DistanceNaN", with([](auto& p) { p.distance = kNaN; }), "M 0,0 L 120,0", kBadParameterCode},
      {"ScaleYInfinite", with([](auto& p) { p.scaleY = kInf; }), "M 0,0 L 120,0", kBadParameterCode},
      {"SkewEndNaN", with([](auto& p) { p.skewXEnd = kNaN; }), "M 0,0 L 120,0", kBadParameterCode},
      {"DistanceZero", with([](auto& p) { p.distance = 0; }), "M 0,0 L 120,0", kBadParameterCode},
      {"MillionsOfCells", with([](auto& p) { p.distance = 1e-4f; }), "M 0,0 L 120,0", kPathTooLongCode},
      {"JustTooManyCells", with([](auto& p) { p.distance = 120.0f / 16383.5f; }), "M 0,0 L 120,0", kPathTooLongCode},
      {"HugeBentShape", with([](auto& p) { p.scaleY = 1e9f; }), kArc, kTooMuchWorkCode},
      {"ShapeOverflowing", with([](auto& p) { p.scaleX = 3e38f; }), "M 0,0 L 120,0", kTooMuchWorkCode},

      {"PathTooLongToSample", kDefaultCrenellateParams, "M 0,0 L 1e30,0", kTooMuchWorkCode},
      {"KindOutOfRange", with([](auto& p) { p.crenellateType = 9; }), "M 0,0 L 120,0", kInternalCheckFailure},
  };
  for (const BadCase& c : cases) {
    EXPECT_TRUE(throwsCode(c.code, [&] { crenellate(c.params, pathFrom(c.path)); })) << c.name;
  }
  for (bool selected : {true, false}) {
    KPathList path = pathFrom("M 0,0 L 100,0");
    path.append({{100, 0}, {kNaN, 5}, {150, 0}, {200, 0}});  // a handle that is not a number
    const KPathSelectedList sel({1, 1, selected ? 1 : 0}, false);
    // Selected, the curve cannot be measured; unselected, it is copied into a result that is
    // not finite.
    const int32_t code = selected ? kTooMuchWorkCode : kBadParameterCode;
    EXPECT_TRUE(throwsCode(code, [&] { VCrenellate(kDefaultCrenellateParams).applyToList(path, sel); }))
        << (selected ? "selected" : "unselected");
  }
}

TEST(Crenellate, CutsAPathIntoCellsUpToTheLimit) {
  EXPECT_EQ(crenellate(params(1, 120.0f / 16382.5f, 10), pathFrom("M 0,0 L 120,0")).count(), 16382 * 5);
}

// Curves left unselected count towards the limit with the cells: the result is refused before
// a cell is laid.
TEST(Crenellate, CopiedCurvesAndCellsTogetherAreHeldToTheLimit) {
  KPathList path = pathFrom("M 0,0 L 120,0 L 120,10 L 0,10");
  const KPathSelectedList sel({1, 1, 0, 0}, false);
  const CrenellateParams p = params(1, 120.0f / 16380.5f, 10);
  EXPECT_EQ(VCrenellate(p).applyToList(path, sel).count(), 16380 * 5 + 2);
  path.append({{0, 10}, {0, 10}, {0, 20}, {0, 20}});
  EXPECT_TRUE(throwsCode(kPathTooLongCode, [&] { VCrenellate(p).applyToList(path, KPathSelectedList({1, 1, 0, 0, 0}, false)); }));
}

// Cells shaped beyond the dialog's skew and scales may sample only a few times what they
// would at the nearest values the dialog offers: an arc whose cells lean a thousand cell
// widths is refused, one whose cells lean a little more than the dialog's most is not.
TEST(Crenellate, CellsShapedFarBeyondTheDialogAreRefused) {
  const KPathList arc = pathFrom(kArc);
  const struct {
    float skewX, scaleX;
    bool refused;
  } cases[] = {{2, 1, false}, {3, 1, false}, {1000, 1, true}, {0, 1e6f, true}, {-1000, 1, true}};
  for (const auto& c : cases) {
    CrenellateParams p = params(2, 5, 50);
    p.skewX = c.skewX;
    p.scaleX = c.scaleX;
    if (c.refused) {
      EXPECT_TRUE(throwsCode(kTooMuchWorkCode, [&] { crenellate(p, arc); })) << c.skewX << " " << c.scaleX;
    } else {
      EXPECT_GT(crenellate(p, arc).count(), 0) << c.skewX << " " << c.scaleX;
    }
  }
}

TEST(Crenellate, NegativeDistanceGivesOneCellPerStretch) {
  expectAnchors(crenellate(params(1, -5, 10), pathFrom("M 0,0 L 120,0")),
                {{0, 0}, {30, 0}, {30, 10}, {90, 10}, {90, 0}, {120, 0}});
}

}  // namespace
