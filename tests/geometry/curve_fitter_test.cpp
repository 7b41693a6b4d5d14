/*
 * Runs the curve fitter on small point sets with known answers and on random wavy runs, and checks
 * the chain of Beziers it returns. fitPoints takes the default route of constructing, fitting and
 * copying out; tests that need other end tangents or the middle split build the fitter themselves,
 * because those settings have to be made before fit. expectChain then compares ends and joins
 * exactly, while squaredDistanceToChain measures by dense sampling how far a point lies from the
 * curves.
 */
#include "plugin/geometry/curve_fitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Copies the Beziers out, so the result stays valid after the fitter is gone, as it is when
// fitPoints returns.
std::vector<KBezier> fitted(const KCurveFitter& fitter) {
  return {fitter.beziers().begin(), fitter.beziers().end()};
}

std::vector<KBezier> fitPoints(const std::vector<KPoint>& points, float error) {
  KCurveFitter fitter(static_cast<int32_t>(points.size()), points.data(), error);
  fitter.fit();
  return fitted(fitter);
}

// count points evenly spaced on the circle of the given radius about the origin, from
// angle `from` to angle `to` (degrees) inclusive.
std::vector<KPoint> arc(int count, float radius, double from, double to) {
  std::vector<KPoint> points;
  for (int i = 0; i < count; ++i) {
    // count must be at least 2, as the step divides by count - 1. Ten points from 0 to 90 degrees
    // lie 10 degrees apart, both ends included.
    const double a = (from + (to - from) * i / (count - 1)) * std::numbers::pi / 180;
    points.push_back({static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))});
  }
  return points;
}

// The chain starts at the first point, ends at the last, and each Bezier starts exactly where
// the previous one ends.
void expectChain(const std::vector<KBezier>& beziers, KPoint first, KPoint last) {
  // Guards front() and back() below. A failed ASSERT leaves only this helper, and the calling test
  // goes on.
  ASSERT_FALSE(beziers.empty());
  EXPECT_EQ(beziers.front().p0, first);
  EXPECT_EQ(beziers.back().p3, last);
  for (size_t i = 1; i < beziers.size(); ++i) EXPECT_EQ(beziers[i].p0, beziers[i - 1].p3) << "join " << i;
}

// Squared distance from p to the nearest of many points sampled along the chain.
float squaredDistanceToChain(const std::vector<KBezier>& beziers, KPoint p) {
  float best = std::numeric_limits<float>::max();
  for (const KBezier& b : beziers) {
    // k / 400 takes in both ends of the Bezier. Sampling can only overestimate the distance,
    // rounding aside, so a bound met by the samples is also met by the curve itself.
    for (int k = 0; k <= 400; ++k) {
      const KPoint d = b.evaluate(k / 400.0f) - p;
      best = std::min(best, dot(d, d));
    }
  }
  return best;
}

TEST(CurveFitter, OnePointOrOnlyNearDuplicatesGiveNothing) {
  EXPECT_TRUE(fitPoints({{3, 4}}, 1).empty());

  // Each within 0.00001 of its predecessor, drifting 0.000024 in all: the first stays.
  const std::vector<KPoint> creeping{{1, 1}, {1.000008f, 1}, {1.000016f, 1}, {1.000024f, 1}};
  KCurveFitter fitter(4, creeping.data(), 1);
  EXPECT_EQ(fitter.pointCount(), 1);
  fitter.fit();
  EXPECT_EQ(fitter.beziers().count(), 0);
}

TEST(CurveFitter, DuplicatesAreDroppedAndTheTangentsFollowTheEndChords) {
  // The second point is 0.000005 from the first and the fourth repeats the third, which leaves (0,
  // 0), (4, 0) and (4, 3). Both tangents point into the run: tHat2 is (4, 0) - (4, 3) = (0, -3),
  // normalized to (0, -1).
  const std::vector<KPoint> points{{0, 0}, {0, 0.000005f}, {4, 0}, {4, 0}, {4, 3}};
  KCurveFitter fitter(5, points.data(), 1);
  EXPECT_EQ(fitter.pointCount(), 3);
  EXPECT_EQ(fitter.tHat1(), (KPoint{1, 0}));
  EXPECT_EQ(fitter.tHat2(), (KPoint{0, -1}));
}

TEST(CurveFitter, TwoPointsGiveAStraightLineWithHandlesAtThirds) {
  const std::vector<KBezier> b = fitPoints({{0, 0}, {3, 0}}, 1);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], (KBezier{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TEST(CurveFitter, CollinearPointsGiveOneStraightBezier) {
  const std::vector<KBezier> b = fitPoints({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, 0.01f);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].p0, (KPoint{0, 0}));
  // The handles sit a third of the length 5 from each end. These x values are rounded, but y must
  // stay exactly 0 because every input y is 0.
  EXPECT_NEAR(b[0].p1.x, 5.0 / 3, 1e-5);
  EXPECT_NEAR(b[0].p2.x, 10.0 / 3, 1e-5);
  EXPECT_EQ(b[0].p1.y, 0);
  EXPECT_EQ(b[0].p2.y, 0);
  EXPECT_EQ(b[0].p3, (KPoint{5, 0}));
}

TEST(CurveFitter, QuarterCircleNeedsArcTangentsToFitInOne) {
  const std::vector<KPoint> points = arc(10, 100, 0, 90);

  // The first chord spans 10 degrees of arc, so it leans 5 degrees off the circle's true tangent.
  // One cubic forced to start and end in such directions cannot stay within 0.01.
  const std::vector<KBezier> chordTangents = fitPoints(points, 0.01f);
  EXPECT_EQ(chordTangents.size(), 3u);
  expectChain(chordTangents, points.front(), points.back());

  KCurveFitter fitter(10, points.data(), 0.01f);
  fitter.estimateEndTangents();
  EXPECT_NEAR(fitter.tHat1().x, 0, 1e-6);
  EXPECT_NEAR(fitter.tHat1().y, 1, 1e-6);
  EXPECT_NEAR(fitter.tHat2().x, 1, 1e-6);
  EXPECT_NEAR(fitter.tHat2().y, 0, 1e-6);
  fitter.fit();
  const std::vector<KBezier> arcTangents = fitted(fitter);
  ASSERT_EQ(arcTangents.size(), 1u);
  expectChain(arcTangents, points.front(), points.back());
}

TEST(CurveFitter, JoinedEndTangentsMeetOppositeAtTheSeam) {
  std::vector<KPoint> points = arc(25, 50, 0, 360);
  // The sine and cosine of 360 degrees may differ from those of 0 in the last bits. The copy makes
  // both ends the same point exactly.
  points.back() = points.front();
  KCurveFitter fitter(static_cast<int32_t>(points.size()), points.data(), 0.01f);
  fitter.joinEndTangents();
  fitter.fit();
  const std::vector<KBezier> b = fitted(fitter);
  expectChain(b, points.front(), points.back());
  // Both directions are taken from the seam point outwards, so a smooth passage through the seam
  // shows as opposite vectors.
  const KPoint leaving = normalized(b.front().p1 - b.front().p0);
  const KPoint arriving = normalized(b.back().p2 - b.back().p3);
  EXPECT_NEAR(leaving.x, -arriving.x, 1e-6);
  EXPECT_NEAR(leaving.y, -arriving.y, 1e-6);
  EXPECT_NEAR(leaving.x, 0, 1e-6);  // the seam's tangent is vertical on this circle
}

// Ten points along a line that turns sharply at index 6.
const std::vector<KPoint> kBentAtSix{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                     {5, 5}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};

TEST(CurveFitter, SplitsAtTheWorstPoint) {
  const std::vector<KBezier> b = fitPoints(kBentAtSix, 0.01f);
  // Cutting at the corner leaves two straight legs, and one Bezier fits each.
  ASSERT_EQ(b.size(), 2u);
  expectChain(b, kBentAtSix.front(), kBentAtSix.back());
  EXPECT_EQ(b[0].p3, kBentAtSix[6]);
}

TEST(CurveFitter, SplitsAtTheMiddleWhenAsked) {
  KCurveFitter fitter(10, kBentAtSix.data(), 0.01f);
  fitter.setSplitAtMiddle(true);
  fitter.fit();
  const std::vector<KBezier> b = fitted(fitter);
  // A cut at index 4 misses the corner at 6, which stays inside the second part, points 4 to 9.
  // That part may split again, so the count is only bounded from below.
  ASSERT_GE(b.size(), 2u);
  expectChain(b, kBentAtSix.front(), kBentAtSix.back());
  EXPECT_EQ(b[0].p3, kBentAtSix[4]);  // the first split is at (0 + 9) / 2
}

TEST(CurveFitter, EverySampleLiesWithinTheErrorOfTheFit) {
  std::mt19937 rng(4242);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
  std::uniform_real_distribution<float> wave(5, 40);
  for (int run = 0; run < 10; ++run) {
    const float amplitude = wave(rng), period = wave(rng);
    std::vector<KPoint> points;
    for (int i = 0; i < 300; ++i) {
      const float x = i * 0.7f;
      points.push_back({x + jitter(rng), amplitude * std::sin(x / period) + jitter(rng)});
    }
    const float error = 0.5f;
    const std::vector<KBezier> b = fitPoints(points, error);
    expectChain(b, points.front(), points.back());
    for (size_t i = 0; i < points.size(); ++i) {
      // error is compared with a squared distance, so 0.5 allows about 0.71 units.
      ASSERT_LT(squaredDistanceToChain(b, points[i]), error) << "run " << run << ", point " << i;
    }
  }
}

TEST(CurveFitter, NaNPointsEndTheFit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<KPoint> points{{0, 0}, {1, 2}, {nan, 3}, {3, 1}, {4, 4}, {5, 0}};
  // Reaching the next line already shows that fit comes to an end with a NaN among its points.
  // Only the chain's outer ends are checked, not what it does in between.
  const std::vector<KBezier> b = fitPoints(points, 0.01f);
  EXPECT_FALSE(b.empty());
  EXPECT_EQ(b.front().p0, points.front());
  EXPECT_EQ(b.back().p3, points.back());
}

}  // namespace
