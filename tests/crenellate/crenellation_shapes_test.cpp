#include "plugin/filters/crenellate/crenellation_shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/geometry/check.h"
#include "tests/geometry/expect_failure.h"
#include "tests/support/path_fixtures.h"

namespace {

CrenellateParams shapeParams(int32_t kind, float scaleX, float scaleY, float skewX, float offsetX) {
  CrenellateParams p = kDefaultCrenellateParams;
  p.crenellateType = kind;
  p.scaleX = scaleX;
  p.scaleY = scaleY;
  p.skewX = skewX;
  p.offsetX = offsetX;
  return p;
}

std::vector<KBezier> shapeOf(const CrenellateParams& params, const KArray<HostPathSegment>* user = nullptr) {
  KPathList target;
  makeCrenellationShape(params, user, target);
  EXPECT_FALSE(target.isClosed());
  return beziersOf(target);
}

// A straight cell curve with its control points on its ends.
KBezier straight(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x0, y0}, {x1, y1}, {x1, y1}}; }

// Anchors of a user path through the points, each with its handles on its anchor.
KArray<HostPathSegment> polyline(const std::vector<KPoint>& points) {
  KArray<HostPathSegment> anchors;
  for (KPoint p : points) anchors.append({{p.x, p.y}, {p.x, p.y}, {p.x, p.y}, 1});
  return anchors;
}

struct ShapeCase {
  std::string name;
  CrenellateParams params;
  std::vector<KBezier> expected;
};

class ShapeTable : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTable, BuildsTheTransformedCell) { EXPECT_EQ(shapeOf(GetParam().params), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Crenellation, ShapeTable,
    ::testing::Values(
        // Flat runs from 0 to 0.25 and 0.75 to 1 with a rectangle of height 50 between.
        ShapeCase{"SquareOfHeight50", shapeParams(1, 1, 50, 0, 0),
                  {straight(0, 0, 0.25f, 0), straight(0.25f, 0, 0.25f, 50), straight(0.25f, 50, 0.75f, 50),
                   straight(0.75f, 50, 0.75f, 0), straight(0.75f, 0, 1, 0)}},
        // Heights 0 drop the vertical sides and take no skew.
        ShapeCase{"SquareFlattened", shapeParams(1, 1, 0, 1, 0),
                  {straight(0, 0, 0.25f, 0), straight(0.25f, 0, 0.75f, 0), straight(0.75f, 0, 1, 0)}},
        ShapeCase{"TriangleFlattened", shapeParams(3, 1, 0, 1, 0),
                  {straight(0, 0, 0.25f, 0), straight(0.25f, 0, 0.75f, 0), straight(0.75f, 0, 1, 0)}},
        // Width 0 collapses the feature to a vertical line at the middle.
        ShapeCase{"SpikeOfWidth0", shapeParams(2, 0, 10, 0, 0),
                  {straight(0, 0, 0.5f, 0), straight(0.5f, 0, 0.5f, 10), straight(0.5f, 10, 0.5f, 0),
                   straight(0.5f, 0, 1, 0)}},
        // The peak moves to 0.75 and the base to 0.5 and 1; the last curve shrinks to (1, 0).
        ShapeCase{"SpikeOffsetByAQuarter", shapeParams(2, 1, 10, 0, 0.25f),
                  {straight(0, 0, 0.5f, 0), straight(0.5f, 0, 0.75f, 10), straight(0.75f, 10, 1, 0)}},
        // Skew shifts by its factor times the unscaled height, whatever scaleY is.
        ShapeCase{"SpikeSkewedByHalf", shapeParams(2, 1, -20, 0.5f, 0),
                  {straight(0, 0, 0.25f, 0), straight(0.25f, 0, 1, -20), straight(1, -20, 0.75f, 0),
                   straight(0.75f, 0, 1, 0)}},
        // Curved pieces keep their handles relative to the stretched x.
        ShapeCase{"BumpHalfWidth", shapeParams(6, 0.5f, 2, 0, 0),
                  {straight(0, 0, 0.375f, 0),
                   {{0.375f, 0}, {0.4375f, 0}, {0.4375f, 1}, {0.5f, 1}},
                   {{0.5f, 1}, {0.5625f, 1}, {0.5625f, 0}, {0.625f, 0}},
                   straight(0.625f, 0, 1, 0)}}),
    [](const auto& info) { return info.param.name; });

TEST(CrenellationShapes, EveryBuiltInKindSpansTheCellAndReachesItsHeight) {
  const float heights[] = {1, 1, 1, 0.5f, 1, 0.5f, 1};  // Square to Half cissoid
  for (int32_t kind = 1; kind <= 7; ++kind) {
    KPathList shape;
    makeCrenellationShape(shapeParams(kind, 1, 1, 0, 0), nullptr, shape);
    ASSERT_GT(shape.count(), 0) << "kind " << kind;
    EXPECT_EQ(shape.getBezier(0).p0, (KPoint{0, 0})) << "kind " << kind;
    EXPECT_EQ(shape.getBezier(shape.count() - 1).p3, (KPoint{1, 0})) << "kind " << kind;
    float top = 0;
    for (KPoint p : sampled(shape)) top = std::max(top, p.y);
    EXPECT_NEAR(top, heights[kind - 1], 0.03f) << "kind " << kind;
    for (int32_t i = 1; i < shape.count(); ++i) EXPECT_EQ(shape.getBezier(i).p0, shape.getBezier(i - 1).p3);
  }
}

TEST(CrenellationShapes, UserPathChordRunsFromAQuarterToThreeQuarters) {
  // A tent of chord 10 along y: the feature stands to the left of the chord's direction.
  const KArray<HostPathSegment> tent = polyline({{3, 1}, {-2, 6}, {3, 11}});
  const std::vector<KBezier> cell = shapeOf(shapeParams(kCrenellateSelectedPath, 1, 1, 0, 0), &tent);
  ASSERT_EQ(cell.size(), 4u);
  EXPECT_EQ(cell[0], straight(0, 0, 0.25f, 0));
  EXPECT_EQ(cell[3], straight(0.75f, 0, 1, 0));
  EXPECT_EQ(cell[1].p0, (KPoint{0.25f, 0}));
  EXPECT_NEAR(cell[1].p3.x, 0.5f, 1e-6f);
  EXPECT_NEAR(cell[1].p3.y, 0.25f, 1e-6f);  // (-2, 6) is left of (3, 1) -> (3, 11): positive
  EXPECT_NEAR(cell[2].p3.x, 0.75f, 1e-6f);
  EXPECT_NEAR(cell[2].p3.y, 0, 1e-6f);

  // Reversed, the feature turns by a half turn about (0.5, 0), to the other side.
  const KArray<HostPathSegment> back = polyline({{3, 11}, {-2, 6}, {3, 1}});
  const std::vector<KBezier> reversed = shapeOf(shapeParams(kCrenellateSelectedPath, 1, 1, 0, 0), &back);
  ASSERT_EQ(reversed.size(), 4u);
  EXPECT_NEAR(reversed[1].p3.x, 0.5f, 1e-6f);
  EXPECT_NEAR(reversed[1].p3.y, -0.25f, 1e-6f);
}

TEST(CrenellationShapes, UserPathKeepsItsCurvesAndIgnoresTheClosingSegment) {
  // One curved segment; the closing segment back to the first anchor is never read, whatever
  // the handles say about it.
  KArray<HostPathSegment> arch;
  arch.append({{0, 0}, {-7, -7}, {0, 10}, 0});
  arch.append({{20, 0}, {20, 10}, {27, -7}, 0});
  const std::vector<KBezier> cell = shapeOf(shapeParams(kCrenellateSelectedPath, 1, 2, 0, 0), &arch);
  ASSERT_EQ(cell.size(), 3u);
  const KBezier& mapped = cell[1];
  EXPECT_EQ(mapped.p0, (KPoint{0.25f, 0}));
  EXPECT_NEAR(mapped.p1.x, 0.25f, 1e-6f);
  EXPECT_NEAR(mapped.p1.y, 0.5f, 1e-6f);  // height 10 of a chord 20, at scaleY 2
  EXPECT_NEAR(mapped.p2.x, 0.75f, 1e-6f);
  EXPECT_NEAR(mapped.p2.y, 0.5f, 1e-6f);
  EXPECT_NEAR(mapped.p3.x, 0.75f, 1e-6f);
}

TEST(CrenellationShapes, InternalChecks) {
  const KArray<HostPathSegment> shortChord = polyline({{0, 0}, {3, 3}, {4.9f, 0}});
  const KArray<HostPathSegment> oneAnchor = polyline({{0, 0}});
  const std::vector<FailureCase> cases = {
      {"KindZero", [] { shapeOf(shapeParams(0, 1, 1, 0, 0)); }},
      {"KindNine", [] { shapeOf(shapeParams(9, 1, 1, 0, 0)); }},
      {"UserPathMissing", [] { shapeOf(shapeParams(kCrenellateSelectedPath, 1, 1, 0, 0)); }},
      {"UserPathChordUnder5", [&] { shapeOf(shapeParams(kCrenellateSelectedPath, 1, 1, 0, 0), &shortChord); }},
      {"UserPathOfOneAnchor", [&] { shapeOf(shapeParams(kCrenellateSelectedPath, 1, 1, 0, 0), &oneAnchor); }},
      {"TargetNotEmpty",
       [] {
         KPathList target;
         target.append(straight(0, 0, 1, 1));
         makeCrenellationShape(kDefaultCrenellateParams, nullptr, target);
       }},
  };
  for (const FailureCase& c : cases) EXPECT_TRUE(failsInternalCheck(c.call)) << c.name;
}

}  // namespace
