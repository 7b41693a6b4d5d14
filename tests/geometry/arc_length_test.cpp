#include "plugin/geometry/arc_length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

// A straight Bezier with retracted handles: its speed is not constant.
constexpr KBezier kStraight20{{0, 0}, {0, 0}, {20, 0}, {20, 0}};

KPathList listOf(std::initializer_list<KBezier> beziers) {
  KPathList list;
  for (const KBezier& b : beziers) list.append(b);
  return list;
}

void expectEntry(const KBezLengthInfoList& table, int32_t i, KBezLengthInfo expected) {
  const KBezLengthInfo e = table.entryAt(i);
  EXPECT_EQ(e.bezIndex, expected.bezIndex) << "entry " << i;
  EXPECT_EQ(e.t, expected.t) << "entry " << i;
  EXPECT_EQ(e.length, expected.length) << "entry " << i;
}

TEST(ArcLength, MidpointRuleOnARetractedStraightBezier) {
  const KBezLengthInfoList table(listOf({kStraight20}));
  ASSERT_EQ(table.entryCount(), 5);
  expectEntry(table, 0, {0, 0, 0});
  expectEntry(table, 1, {0, 0.25f, 3.28125f});
  expectEntry(table, 2, {0, 0.5f, 10.3125f});
  expectEntry(table, 3, {0, 0.75f, 17.34375f});
  expectEntry(table, 4, {0, 1, 20.625f});
  EXPECT_EQ(table.totalLength(), 20.625f);
  EXPECT_EQ(table.lastBezIndex(), 0);
  EXPECT_EQ(table.lengthOfBezier(0), 20.625f);
}

TEST(ArcLength, ShortBeziersStillGetTwoSteps) {
  const KBezLengthInfoList table(listOf({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}));
  ASSERT_EQ(table.entryCount(), 3);
  expectEntry(table, 1, {0, 0.5f, 1.5f});
  expectEntry(table, 2, {0, 1, 3});
}

TEST(ArcLength, EachLaterBezierStartsAtAMarker) {
  const KBezier second{{20, 0}, {25, 0}, {30, 0}, {35, 0}};  // 15 long: 3 steps
  const KBezLengthInfoList table(listOf({kStraight20, second}));
  ASSERT_EQ(table.entryCount(), 1 + 4 + 3);
  expectEntry(table, 4, {1, 0, 20.625f});
  const KBezLengthInfo start = table.startOfBezier(1);
  EXPECT_EQ(start.bezIndex, 1);
  EXPECT_EQ(start.t, 0);
  EXPECT_EQ(start.length, 20.625f);
  EXPECT_EQ(table.lengthOfBezier(0), 20.625f);
  EXPECT_FLOAT_EQ(table.lengthOfBezier(1), 15);
  expectEntry(table, 7, {1, 1, table.totalLength()});
  EXPECT_EQ(table.lastBezIndex(), 1);

  // Between the last sample of the first Bezier and the marker, t runs up to 1 on the first.
  const KPathPosition late = table.locate(19);
  EXPECT_EQ(late.bezIndex, 0);
  EXPECT_GT(late.t, 0.75f);
  EXPECT_LT(late.t, 1);
  const KPathPosition early = table.locate(21);
  EXPECT_EQ(early.bezIndex, 1);
  EXPECT_GT(early.t, 0);
}

TEST(ArcLength, AMidpointAtACuspTakesTheSpeedJustBeforeIt) {
  // The curve stops dead at t = 0.5, the midpoint of the second of its three steps: that
  // step is measured with the derivative 0.0001 before the cusp, not as nothing.
  const KBezier cusp{{0, 0}, {12, 6}, {4, 6}, {8, 0}};
  ASSERT_EQ(KDerivativeTerms(cusp).at(0.5f), (KPoint{0, 0}));
  const KBezLengthInfoList table(listOf({cusp}));
  ASSERT_EQ(table.entryCount(), 4);
  const float before = table.entryAt(1).length;
  EXPECT_EQ(table.entryAt(2).length, before + length(cusp.derivative(0.5f)) / 3);
  EXPECT_GT(table.entryAt(2).length, before);
}

TEST(ArcLength, LocateInterpolatesTheParameter) {
  const KBezLengthInfoList table(listOf({kStraight20}));
  const KPathPosition start = table.locate(0);
  EXPECT_EQ(start.bezIndex, 0);
  EXPECT_EQ(start.t, 0);
  const KPathPosition end = table.locate(table.totalLength());
  EXPECT_EQ(end.bezIndex, 0);
  EXPECT_EQ(end.t, 1);
  const KPathPosition five = table.locate(5);
  EXPECT_EQ(five.bezIndex, 0);
  EXPECT_NEAR(five.t, 0.25 + 0.25 * (5 - 3.28125) / 7.03125, 1e-6);
  EXPECT_NEAR(five.t, 0.3111, 1e-4);
}

TEST(ArcLength, ZeroLengthIntervalsLocateToTheirStart) {
  // A first curve whose points coincide has no speed: its samples all have length 0.
  KPathList list = listOf({kStraight20, kStraight20});
  list.bezierAt(0) = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  const KBezLengthInfoList table(list);
  expectEntry(table, 1, {0, 0.5f, 0});
  expectEntry(table, 2, {1, 0, 0});
  const KPathPosition p = table.locate(0);
  EXPECT_EQ(p.bezIndex, 0);
  EXPECT_EQ(p.t, 0.5f);
}

TEST(ArcLength, ClearAndBuildAgain) {
  KBezLengthInfoList table(listOf({kStraight20}));
  table.clear();
  EXPECT_EQ(table.entryCount(), 0);
  table.build(listOf({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}));
  EXPECT_EQ(table.entryCount(), 3);
  EXPECT_EQ(table.totalLength(), 3);
}

TEST(ArcLength, ANaNLengthGetsTwoSteps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const KBezLengthInfoList table(listOf({{{0, 0}, {nan, 0}, {2, 0}, {3, 0}}}));
  EXPECT_EQ(table.entryCount(), 3);
}

// Arc length of Bezier b from 0 to t by a fine polyline.
double polylineLength(const KBezier& b, float t) {
  constexpr int kPieces = 2000;
  double sum = 0;
  KPoint prev = b.p0;
  for (int k = 1; k <= kPieces; ++k) {
    const KPoint p = b.evaluate(t * k / kPieces);
    sum += std::hypot(double(p.x) - prev.x, double(p.y) - prev.y);
    prev = p;
  }
  return sum;
}

// A seeded chain of six gently bending Beziers, their handles near thirds of their chords.
KPathList bendingPath(std::mt19937& rng) {
  std::uniform_real_distribution<float> along(20, 60);
  std::uniform_real_distribution<float> across(-20, 20);
  KPathList list;
  KPoint at{0, 0};
  for (int i = 0; i < 6; ++i) {
    const KPoint end = at + KPoint{along(rng), across(rng)};
    const KPoint bend{across(rng) * 0.15f, across(rng) * 0.15f};
    const KPoint chord = end - at;
    list.append({at, at + chord * (1.0f / 3) + bend, at + chord * (2.0f / 3) - bend, end});
    at = end;
  }
  return list;
}

TEST(ArcLength, LocatedPointsLieAtTheirDistanceAlongThePath) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int path = 0; path < 20; ++path) {
    const KPathList list = bendingPath(rng);
    const KBezLengthInfoList table(list);
    double before[7] = {0};
    for (int i = 0; i < 6; ++i) before[i + 1] = before[i] + polylineLength(list.getBezier(i), 1);
    for (int n = 0; n < 50; ++n) {
      const float x = unit(rng) * table.totalLength();
      const KPathPosition p = table.locate(x);
      ASSERT_GE(p.bezIndex, 0);
      ASSERT_LT(p.bezIndex, 6);
      ASSERT_GE(p.t, 0);
      ASSERT_LE(p.t, 1);
      const double along = before[p.bezIndex] + polylineLength(list.getBezier(p.bezIndex), p.t);
      // The midpoint rule at about 5 units and the interpolation of t within a sample
      // interval are good to a fraction of a unit along such paths.
      EXPECT_NEAR(along, x, 0.01 * x + 0.25) << "path " << path << ", distance " << x;
    }
    EXPECT_NEAR(table.totalLength(), before[6], 0.01 * before[6]);
  }
}

TEST(ArcLength, LocateOnEverySampleAndBetweenThem) {
  std::mt19937 rng(31);
  for (int path = 0; path < 5; ++path) {
    const KBezLengthInfoList table(bendingPath(rng));
    for (int32_t k = 0; k < table.entryCount(); ++k) {
      SCOPED_TRACE(testing::Message() << "path " << path << ", entry " << k);
      const KBezLengthInfo e = table.entryAt(k);
      const KPathPosition p = table.locate(e.length);
      // A start marker may come out as the end of the Bezier before it.
      const bool endOfPrevious = e.t == 0 && p.bezIndex == e.bezIndex - 1 && p.t == 1;
      EXPECT_TRUE((p.bezIndex == e.bezIndex && p.t == e.t) || endOfPrevious)
          << "(" << p.bezIndex << ", " << p.t << ") for the sample (" << e.bezIndex << ", " << e.t << ")";
      if (k + 1 == table.entryCount()) break;
      const KBezLengthInfo f = table.entryAt(k + 1);
      const KPathPosition between = table.locate((e.length + f.length) / 2);
      EXPECT_EQ(between.bezIndex, e.bezIndex);
      EXPECT_GT(between.t, e.t);
      EXPECT_LT(between.t, f.t == 0 ? 1 : f.t);
    }
  }
}

TEST(ArcLength, ASecondBuildAppendsAnotherRun) {
  const KPathList list = listOf({kStraight20});
  KBezLengthInfoList table(list);
  table.build(list);
  ASSERT_EQ(table.entryCount(), 10);
  expectEntry(table, 5, {0, 0, 0});
  EXPECT_EQ(table.totalLength(), 20.625f);
  const KPathPosition p = table.locate(10.3125f);
  EXPECT_EQ(p.bezIndex, 0);
  EXPECT_EQ(p.t, 0.5f);
}

}  // namespace
