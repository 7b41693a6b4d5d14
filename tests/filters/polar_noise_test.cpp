#include "plugin/filters/roughen/roughen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "plugin/filters/roughen/value_noise.h"
#include "tests/filters/path_fixture.h"
#include "tests/support/path_fixtures.h"

namespace {

RoughenParams roughen(float size, int32_t angleType, bool smooth = false, float detail = 3) {
  RoughenParams p = kDefaultRoughenParams;
  p.size = size;
  p.detail = detail;
  p.angleType = angleType;
  p.smooth = smooth;
  return p;
}

KPathList roughened(const RoughenParams& params, const KPathList& in, const KPathSelectedList& sel,
                    KPoint centre = {0, 0}, float radius = 0) {
  return VPolarNoise(params).applyToList(in, sel, centre, radius);
}

KPathList roughened(const RoughenParams& params, const KPathList& in) {
  return roughened(params, in, wholeSelection(in));
}

bool contains(const std::vector<KPoint>& points, KPoint p) {
  return std::find(points.begin(), points.end(), p) != points.end();
}

void expectNear(KPoint actual, KPoint expected, double tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// With size 0 nothing moves, and every run is rebuilt as straight lines between its two ends
// and its crossings with the grid lines x = 3k and y = 3k.
struct ResampleCase {
  std::string name;
  std::string svg;
  std::vector<KPoint> anchors;
};

void PrintTo(const ResampleCase& c, std::ostream* os) { *os << c.svg; }

class RoughenResampling : public ::testing::TestWithParam<ResampleCase> {};

TEST_P(RoughenResampling, GivesLinesBetweenTheGridCrossings) {
  const ResampleCase& c = GetParam();
  const KPathList out = roughened(roughen(0, kAngleFixed), pathFrom(c.svg));
  ASSERT_EQ(anchorsOf(out).size(), c.anchors.size());
  for (size_t k = 0; k < c.anchors.size(); ++k) expectNear(anchorsOf(out)[k], c.anchors[k], 1e-4, "anchor " + std::to_string(k));
  for (const KBezier& b : out.beziers()) EXPECT_TRUE(b.p1 == b.p0 && b.p2 == b.p3);
  EXPECT_TRUE(isContinuous(out));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoughenResampling,
    ::testing::Values(
        ResampleCase{"CrossesThreeVerticalLines", "M 0.5,0.5 C 3,0.5 6,0.5 9.5,0.5",
                     {{0.5f, 0.5f}, {3, 0.5f}, {6, 0.5f}, {9, 0.5f}, {9.5f, 0.5f}}},
        ResampleCase{"CrossesNoLine", "M 0.5,0.5 C 1,2 2,2 2.5,1", {{0.5f, 0.5f}, {2.5f, 1}}},
        // Through the grid corner (3, 3) the two crossings coincide: one of them is dropped.
        ResampleCase{"ThroughAGridCorner", "M 1,1 L 5,5", {{1, 1}, {3, 3}, {5, 5}}},
        // Along the line y = 3 the curve reports its ends as crossings: duplicates, dropped.
        ResampleCase{"AlongAGridLine", "M 1,3 L 5,3", {{1, 3}, {3, 3}, {5, 3}}},
        // An anchor inside a run (a smooth joint) is kept only where it lies on a grid line.
        ResampleCase{"InnerAnchorsGo", "M 1,1 L 2,1.5 L 4,2.5", {{1, 1}, {3, 2}, {4, 2.5f}}},
        // So far out that one unit is lost in rounding: the grid line across the upright
        // line still has a length.
        ResampleCase{"FarOutUpright", "M 88888880,1 L 88888880,5",
                     {{88888880, 1}, {88888880, 3}, {88888880, 5}}}),
    [](const ::testing::TestParamInfo<ResampleCase>& info) { return info.param.name; });

TEST(Roughen, FixedModeMovesEverySampleAlongTheAngleByTheNoiseOfItsPlace) {
  const KPathList in = pathFrom("M 0.5,0.5 C 3,0.5 6,0.5 9.5,0.5");
  RoughenParams params = roughen(100, kAngleFixed);
  params.angleOffset = 30;
  const std::vector<KPoint> out = anchorsOf(roughened(params, in));
  const std::vector<KPoint> base{{0.5f, 0.5f}, {3, 0.5f}, {6, 0.5f}, {9, 0.5f}, {9.5f, 0.5f}};
  ASSERT_EQ(out.size(), base.size());
  const double angle = 30 * std::numbers::pi / 180;
  for (size_t k = 0; k < base.size(); ++k) {
    const double m = 100.0 * valueNoise(base[k].x / 3, base[k].y / 3);
    expectNear(out[k], {float(base[k].x + m * std::cos(angle)), float(base[k].y + m * std::sin(angle))}, 1e-3,
               "sample " + std::to_string(k));
  }
}

TEST(Roughen, TangentModePinsRunEndsAtUnselectedCurvesAndCorners) {
  // Curve 0 is not selected; curves 1 and 2 are, with a corner between them at anchor 2.
  const KPathList in = pathFrom("M 0,0 C 4,4 8,4 10,0 C 12,-4 16,-4 20,0 C 25,10 30,10 35,5");
  const KPathList out = roughened(roughen(100, kAngleTangent), in, KPathSelectedList({0, 1, 1, 1}, false));
  EXPECT_EQ(out.getBezier(0), in.getBezier(0));
  const std::vector<KPoint> anchors = anchorsOf(out);
  EXPECT_TRUE(contains(anchors, {10, 0}));  // where the run meets the unselected curve
  EXPECT_TRUE(contains(anchors, {20, 0}));  // the corner between the two runs
  EXPECT_NE(anchors.back(), (KPoint{35, 5}));  // the open end moves
  EXPECT_TRUE(isContinuous(out));
}

TEST(Roughen, FixedModeMovesACornerAlikeFromBothSides) {
  const KPathList in = pathFrom("M 0,0 C 4,4 8,4 10,0 C 12,-4 16,-4 20,0 C 25,10 30,10 35,5");
  const KPathList out = roughened(roughen(100, kAngleFixed), in);
  const std::vector<KPoint> anchors = anchorsOf(out);
  EXPECT_FALSE(contains(anchors, {20, 0}));
  EXPECT_NE(anchors.front(), (KPoint{0, 0}));  // the ends of an open path move in every mode
  EXPECT_NE(anchors.back(), (KPoint{35, 5}));
  EXPECT_TRUE(isContinuous(out));
  // Next to an unselected curve a run's end is pinned in Fixed mode too.
  const KPathList partly = roughened(roughen(100, kAngleFixed), in, KPathSelectedList({1, 1, 1, 0}, false));
  EXPECT_EQ(partly.getBezier(partly.count() - 1), in.getBezier(2));
  EXPECT_TRUE(isContinuous(partly));
}

TEST(Roughen, CentreModeWithCentreVariesScalesTheMoveByTheDistanceFromTheCentre) {
  // Samples at (1, 3), (3, 3) and (5, 3); the centre is (3, 3) and the reference radius 2.
  const KPathList in = pathFrom("M 1,3 L 5,3");
  RoughenParams params = roughen(100, kAngleCentre);
  params.centreVaries = 1;
  const std::vector<KPoint> varies = anchorsOf(roughened(params, in, wholeSelection(in), {3, 3}, 2));
  ASSERT_EQ(varies.size(), 3u);
  EXPECT_EQ(varies[1], (KPoint{3, 3}));  // a point at the centre does not move
  // A point at the reference radius moves by the whole noise, straight away from the centre.
  const double m = 100.0 * valueNoise(1.0f / 3, 1);
  expectNear(varies[0], {float(1 - m), 3}, 1e-3, "left end");
  // Twice as far out it moves twice as far.
  const std::vector<KPoint> far = anchorsOf(roughened(params, in, wholeSelection(in), {3, 3}, 1));
  expectNear(far[0], {float(1 - 2 * m), 3}, 1e-3, "left end, half the radius");

  params.centreVaries = 0;
  const std::vector<KPoint> plain = anchorsOf(roughened(params, in, wholeSelection(in), {3, 3}, 2));
  expectNear(plain[1], {float(3 + 100.0 * valueNoise(1, 1)), 3}, 1e-3, "centre sample without centreVaries");
}

TEST(Roughen, TheMoveDependsOnlyOnWhereThePointLies) {
  // Two different paths through (3, 1.5), and one path drawn both ways: every sample they share
  // moves to the same place.
  RoughenParams params = roughen(50, kAngleFixed);
  const std::vector<KPoint> a = anchorsOf(roughened(params, pathFrom("M 0.5,1.5 L 5,1.5")));
  const std::vector<KPoint> b = anchorsOf(roughened(params, pathFrom("M 1,0.5 L 5,2.5")));
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  expectNear(a[1], b[1], 1e-4, "the shared sample");

  // In Tangent mode too: the normal is chosen whatever the direction of the path.
  const KPathList forth = pathFrom("M 0,0 C 5,9 10,-9 16,2 C 20,6 22,10 25,12");
  const KPathList backwards = pathFrom("M 25,12 C 22,10 20,6 16,2 C 10,-9 5,9 0,0");
  for (int32_t mode : {kAngleFixed, kAngleTangent}) {
    params.angleType = mode;
    const std::vector<KPoint> there = anchorsOf(roughened(params, forth));
    std::vector<KPoint> back = anchorsOf(roughened(params, backwards));
    std::reverse(back.begin(), back.end());
    ASSERT_EQ(there.size(), back.size());
    for (size_t k = 0; k < there.size(); ++k) {
      expectNear(there[k], back[k], 1e-3, "mode " + std::to_string(mode) + " sample " + std::to_string(k));
    }
  }

  // And it draws no random numbers: the same run twice gives the same result exactly.
  EXPECT_EQ(beziersOf(roughened(params, forth)), beziersOf(roughened(params, forth)));
}

TEST(Roughen, ClosedPathIsRewrittenFromItsFirstCorner) {
  // Smooth joins at anchors 0, 1 and 3, a corner at anchor 2.
  const KPathList in = pathFrom("M 0,0 C 5,0 10,5 10,10 C 10,15 15,20 20,20 C 20,10 10,-5 0,-5 "
                                "C -5,-5 -5,0 0,0 Z");
  ASSERT_TRUE(in.getBezier(3).isSmoothJoin(in.getBezier(0)));
  ASSERT_FALSE(in.getBezier(1).isSmoothJoin(in.getBezier(2)));
  const KPathList out = roughened(roughen(100, kAngleTangent), in);
  EXPECT_TRUE(out.isClosed());
  EXPECT_EQ(out.getBezier(0).p0, (KPoint{20, 20}));
  EXPECT_EQ(out.getBezier(out.count() - 1).p3, (KPoint{20, 20}));
  EXPECT_TRUE(isContinuous(out));
}

TEST(Roughen, ClosedPathWithoutCornersIsOneLoopWhoseEndsMoveAlike) {
  const KPathList circle = pathFrom("M 50,0 C 50,27.6142 27.6142,50 0,50 C -27.6142,50 -50,27.6142 -50,0 "
                                    "C -50,-27.6142 -27.6142,-50 0,-50 C 27.6142,-50 50,-27.6142 50,0 Z");
  const KPathList out = roughened(roughen(20, kAngleTangent), circle);
  EXPECT_NE(out.getBezier(0).p0, (KPoint{50, 0}));
  expectNear(out.getBezier(out.count() - 1).p3, out.getBezier(0).p0, 1e-3, "the loop's two ends");
}

TEST(Roughen, SmoothCurvesLeaveEachMovedPointAtRightAnglesToItsMove) {
  const KPathList in = pathFrom("M 0.5,0.5 C 6,3 12,-2 17.5,0.5");
  const KPathList out = roughened(roughen(20, kAngleFixed, true), in);  // moves straight up or down
  ASSERT_GE(out.count(), 4);
  EXPECT_TRUE(isContinuous(out));
  for (const KBezier& b : out.beziers()) {
    EXPECT_NEAR(b.p1.y, b.p0.y, 1e-3);
    EXPECT_NEAR(b.p2.y, b.p3.y, 1e-3);
  }
}

TEST(Roughen, AngleTypesOutsideTheThreeModesMoveAsFixed) {
  const KPathList in = pathFrom("M 0,0 C 5,9 10,-9 16,2 C 20,6 22,10 25,12");
  const std::vector<KBezier> fixed = beziersOf(roughened(roughen(40, kAngleFixed), in));
  for (int32_t type : {0, -1, 4, 1000}) EXPECT_EQ(beziersOf(roughened(roughen(40, type), in)), fixed) << type;
}

TEST(Roughen, UnselectedOrEmptyPathsStayAsTheyWere) {
  const KPathList in = pathFrom("M 0,0 C 5,9 10,-9 16,2 C 20,6 22,10 25,12");
  EXPECT_EQ(beziersOf(roughened(roughen(100, kAngleTangent), in, noSelection(in))), beziersOf(in));
  EXPECT_EQ(roughened(roughen(100, kAngleTangent), KPathList(), KPathSelectedList()).count(), 0);
}

}  // namespace
