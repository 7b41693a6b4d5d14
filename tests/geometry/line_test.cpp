/*
 * Checks projection, distance, normals, the degeneracy tolerance and mirroring on lines whose
 * results can be worked out by hand. Values that float holds exactly are compared with EXPECT_EQ,
 * rounded ones with a tolerance.
 */
#include "plugin/geometry/line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Line, ProjectIsNotClampedAndDistanceIsToTheInfiniteLine) {
  const KLine line(0, 0, 2, 0);
  EXPECT_EQ(line.project({3, 5}), 1.5f);
  EXPECT_EQ(line.project({-1, 2}), -0.5f);
  EXPECT_EQ(line.distanceTo({3, 5}), 5);
  EXPECT_EQ(line.pointAt(0.25f), (KPoint{0.5f, 0}));
  EXPECT_EQ(line.pointAt(-1), (KPoint{-2, 0}));
  EXPECT_EQ(line.length(), 2);

  // The direction is (3, 4), and the offset from the start to the point, (4, -3), is perpendicular
  // to it, so the distance is the offset's length, 5.
  const KLine slanted(1, 1, 4, 5);
  EXPECT_FLOAT_EQ(slanted.distanceTo({5, -2}), 5);
}

TEST(Line, UnitNormalTurnsCounterClockwise) {
  const KPoint n = KLine(0, 0, 2, 0).unitNormal();
  EXPECT_EQ(n, (KPoint{0, 1}));
  EXPECT_TRUE(std::signbit(n.x));  // −0: the negated zero difference

  EXPECT_EQ(KLine(1, 1, 1, 4).unitNormal(), (KPoint{-1, 0}));
  const KPoint d = KLine(0, 0, 3, 4).unitNormal();
  EXPECT_FLOAT_EQ(d.x, -0.8f);
  EXPECT_FLOAT_EQ(d.y, 0.6f);
}

TEST(Line, DegenerateWithinTheTolerance) {
  // The tolerance applies to each coordinate: this line is about 0.0000127 long, more than
  // 0.00001, and still counts as degenerate.
  EXPECT_TRUE(KLine(0, 0, 0.000009f, -0.000009f).isDegenerate());
  EXPECT_FALSE(KLine(0, 0, 0.000011f, 0).isDegenerate());
  EXPECT_FALSE(KLine(0, 0, 0, 0.000011f).isDegenerate());
  EXPECT_EQ(KLine(3, 3, 3, 3).length(), 0);
}

TEST(Line, ReflectsPointsAndDirections) {
  const KLine axis(0, 0, 2, 0);
  KPoint p{3, 5};
  axis.reflectPoint(p);
  EXPECT_EQ(p, (KPoint{3, -5}));

  // A direction mirrored in a diagonal line away from the origin: only the line's direction counts.
  const KLine diagonal(10, 10, 11, 11);
  KPoint v{1, 0};
  diagonal.reflectVector(v);
  EXPECT_NEAR(v.x, 0, 1e-6);
  EXPECT_NEAR(v.y, 1, 1e-6);

  KPoint q{12, 10};
  diagonal.reflectPoint(q);
  EXPECT_NEAR(q.x, 10, 1e-5);
  EXPECT_NEAR(q.y, 12, 1e-5);
}

}  // namespace
