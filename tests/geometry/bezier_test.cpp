/*
 * Checks cubic curves and the quadratic solver against hand-worked values, and splitting and
 * reversal also on random curves. The generators have fixed seeds, so a failing curve comes up
 * again on the next run. Endpoints, copied points and fractions such as 0.75 are compared exactly,
 * while points reached by two different calculations are compared within a small distance. The
 * tests share only a constant arch and two helpers that keep no state, so they can run in any
 * order.
 */
#include "plugin/geometry/bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "plugin/geometry/tolerance.h"

namespace {

// Coordinates of 0 and 1 keep the halves, quarters and eighths met at t = 0.5 exact in a float,
// which is what lets the tests compare with EXPECT_EQ.
constexpr KBezier kArch{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

KPoint direction(float degrees) {
  const double r = degrees * std::numbers::pi / 180;
  return {static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
}

// A seeded random curve with coordinates in [-100, 100].
KBezier randomCurve(std::mt19937& rng) {
  // The braced lists below are evaluated left to right, so the draws fill p0.x, p0.y, p1.x and so
  // on in a fixed order; as plain function arguments their order would be unspecified.
  std::uniform_real_distribution<float> coord(-100, 100);
  return {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
}

TEST(Bezier, CosOneDegreeIsTheFloatCosineOfTheFloatDegree) {
  const float oneDegree = static_cast<float>(std::numbers::pi / 180);
  EXPECT_EQ(oneDegree, 0.0174532924f);
  // The degree is rounded to a float first, its cosine is taken in double, and only the result is
  // rounded again. Another order of rounding could change the last bit.
  EXPECT_EQ(kCosOneDegree, static_cast<float>(std::cos(static_cast<double>(oneDegree))));
}

TEST(Bezier, EvaluateAndLengths) {
  EXPECT_EQ(kArch.evaluate(0), kArch.p0);
  EXPECT_EQ(kArch.evaluate(1), kArch.p3);
  // The weights at 0.5 are 1, 3, 3, 1 over 8: x = (3 + 1) / 8 = 0.5 and y = (3 + 3) / 8 = 0.75.
  EXPECT_EQ(kArch.evaluate(0.5f), (KPoint{0.5f, 0.75f}));
  EXPECT_EQ(kArch.polygonLength(), 3);
  // 2 lies midway between the control polygon's length, 3, and the chord's, 1.
  EXPECT_EQ(kArch.estimateLength(), 2);

  // The extremes come from different control points, inner ones included: p1 gives minX and maxY,
  // p2 gives maxX, p0 gives minY.
  const KBounds b = KBezier{{3, -1}, {-2, 4}, {7, 0}, {1, 2}}.controlBounds();
  EXPECT_EQ(b.minX, -2);
  EXPECT_EQ(b.maxX, 7);
  EXPECT_EQ(b.minY, -1);
  EXPECT_EQ(b.maxY, 4);
}

TEST(Bezier, DerivativeStepsInsideAtARetractedHandle) {
  const KBezier startRetracted{{0, 0}, {0, 0}, {4, 2}, {6, 0}};
  const KPoint atStart = startRetracted.derivative(0);
  EXPECT_EQ(atStart, startRetracted.derivative(0.0001f));
  // With p1 on p0 the derivative at 0 vanishes, and the curve sets off towards p2 instead; at the
  // other end, with p2 on p3, it arrives from p1.
  EXPECT_GT(cosAngle(atStart, startRetracted.p2 - startRetracted.p0), 0.99999f);

  const KBezier endRetracted{{0, 0}, {1, 3}, {5, 5}, {5, 5}};
  const KPoint atEnd = endRetracted.derivative(1);
  EXPECT_EQ(atEnd, endRetracted.derivative(0.9999f));
  EXPECT_GT(cosAngle(atEnd, endRetracted.p3 - endRetracted.p1), 0.99999f);

  EXPECT_EQ(kArch.derivative(0), (KPoint{0, 3}));  // a non-zero derivative is taken as it is
  const KBezier point{{2, 2}, {2, 2}, {2, 2}, {2, 2}};
  EXPECT_EQ(point.derivative(0.5f), (KPoint{0, 0}));
}

TEST(Bezier, IsStraight) {
  struct Case {
    const char* what;
    KBezier curve;
    bool straight;
  };
  // A straight curve needs both handles on the chord and between its ends. On the chord to (10,
  // 5), (12, 6) is on the line but past the end, and (2, 1.1) is 0.1 above it. The vertical case
  // has no slope dy / dx to rely on.
  const Case cases[] = {
      {"handles retracted", {{0, 0}, {0, 0}, {10, 5}, {10, 5}}, true},
      {"handles retracted within the tolerance", {{0, 0}, {0.000009f, 0}, {0, 9}, {0, 9}}, true},
      {"handles on the chord", {{0, 0}, {2, 1}, {8, 4}, {10, 5}}, true},
      {"handle overshooting along the chord", {{0, 0}, {12, 6}, {8, 4}, {10, 5}}, false},
      {"handle behind the start along the chord", {{0, 0}, {2, 1}, {-2, -1}, {10, 5}}, false},
      {"handle off the chord", {{0, 0}, {2, 1.1f}, {8, 4}, {10, 5}}, false},
      {"vertical, handles on the chord", {{3, 0}, {3, 1}, {3, 2}, {3, 9}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.curve.isStraight(), c.straight) << c.what;
}

TEST(Bezier, SmoothJoinWithinOneDegree) {
  // This curve arrives along +x; the next one leaves at the given angle.
  const KBezier arriving{{-3, 0}, {-2, 1}, {-1, 0}, {0, 0}};
  // The first handle is one unit along d, so the start direction is d itself; the fixed end point
  // has no influence on it.
  const auto leaving = [](float degrees) {
    const KPoint d = direction(degrees);
    return KBezier{{0, 0}, d, d * 2, {3, 1}};
  };
  EXPECT_TRUE(arriving.isSmoothJoin(leaving(0)));
  EXPECT_TRUE(arriving.isSmoothJoin(leaving(0.5f)));
  EXPECT_TRUE(arriving.isSmoothJoin(leaving(-0.9f)));
  EXPECT_FALSE(arriving.isSmoothJoin(leaving(2)));
  EXPECT_FALSE(arriving.isSmoothJoin(leaving(180)));

  // Retracted handles: the directions come from the curves near the join.
  const KBezier arrivingRetracted{{-3, 0}, {-2, 0}, {0, 0}, {0, 0}};
  const KBezier leavingRetracted{{0, 0}, {0, 0}, {2, 0}, {3, 0}};
  EXPECT_TRUE(arrivingRetracted.isSmoothJoin(leavingRetracted));

  // The join point itself is not compared, only the directions.
  const KBezier elsewhere{{50, 50}, {51, 50}, {52, 51}, {53, 50}};
  EXPECT_TRUE(arriving.isSmoothJoin(elsewhere));

  // A curve shrunk to a point has no direction at either end, so it joins nothing smoothly.
  const KBezier point{{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  EXPECT_FALSE(arriving.isSmoothJoin(point));
  EXPECT_FALSE(point.isSmoothJoin(leaving(0)));
}

TEST(Bezier, SplitNearTheEndsGivesAPointSizedHalf) {
  const auto [left, right] = kArch.split(0.000005f);
  EXPECT_EQ(left, (KBezier{kArch.p0, kArch.p0, kArch.p0, kArch.p0}));
  EXPECT_EQ(right, kArch);

  const auto [whole, end] = kArch.split(0.999995f);
  EXPECT_EQ(whole, kArch);
  EXPECT_EQ(end, (KBezier{kArch.p3, kArch.p3, kArch.p3, kArch.p3}));

  const auto [l, r] = kArch.split(0.5f);
  EXPECT_EQ(l.p3, (KPoint{0.5f, 0.75f}));
  EXPECT_EQ(l, (KBezier{{0, 0}, {0, 0.5f}, {0.25f, 0.75f}, {0.5f, 0.75f}}));
  EXPECT_EQ(r, (KBezier{{0.5f, 0.75f}, {0.75f, 0.75f}, {1, 0.5f}, {1, 0}}));
}

TEST(Bezier, SplitHalvesMeetExactlyAndTraceTheCurve) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(0, 1);
  for (int n = 0; n < 2000; ++n) {
    const KBezier c = randomCurve(rng);
    const float t = unit(rng);
    const auto [left, right] = c.split(t);
    ASSERT_EQ(left.p0, c.p0);
    ASSERT_EQ(right.p3, c.p3);
    ASSERT_EQ(left.p3, right.p0) << "t = " << t;
    // Parameter s of a half maps to s * t on the left and t + s * (1 - t) on the right: with t =
    // 0.4, s = 0.5 compares the whole curve at 0.2 and at 0.7.
    for (float s : {0.1f, 0.37f, 0.5f, 0.81f, 1.0f}) {
      const KPoint a = left.evaluate(s), b = c.evaluate(s * t);
      ASSERT_LT(distance(a, b), 1e-3f) << "left half at " << s << ", t = " << t;
      const KPoint d = right.evaluate(s), e = c.evaluate(t + s * (1 - t));
      ASSERT_LT(distance(d, e), 1e-3f) << "right half at " << s << ", t = " << t;
    }
  }
}

TEST(Bezier, ReverseRunsTheCurveBackwards) {
  std::mt19937 rng(7);
  for (int n = 0; n < 200; ++n) {
    const KBezier c = randomCurve(rng);
    KBezier r = c;
    r.reverse();
    EXPECT_EQ(r.p0, c.p3);
    EXPECT_EQ(r.p1, c.p2);
    EXPECT_LT(distance(r.evaluate(0.3f), c.evaluate(0.7f)), 1e-4f);
    // Reversing only moves points about, so a second reversal restores the curve bit for bit.
    r.reverse();
    EXPECT_EQ(r, c);
  }
}

TEST(Bezier, SolveQuadratic) {
  struct Case {
    double a, b, c;
    int count;
    double roots[2];
  };
  // Roots are compared in order, and entries past the count are ignored. For 2, 4, -6 the
  // discriminant is 64, q = -(4 + 8) / 2 = -6, and the roots are -6 / 2 = -3, then -6 / -6 = 1.
  // With b = 0 the square root counts as positive, so 1, 0, -4 gives q = -2 and the negative root
  // first.
  const Case cases[] = {
      {1, -2, 1, 1, {1, 0}},    // a double root is reported once
      {0, 2, -4, 1, {2, 0}},    // linear
      {1, 0, 1, 0, {0, 0}},     // no real roots
      {0, 0, 3, 0, {0, 0}},     // no equation
      {1, -3, 2, 2, {2, 1}},    // q / a first, then c / q
      {2, 4, -6, 2, {-3, 1}},
      {1, 0, -4, 2, {-2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " x^2 + " << c.b << " x + " << c.c);
    double roots[2] = {};
    ASSERT_EQ(solveQuadratic(c.a, c.b, c.c, roots), c.count);
    for (int i = 0; i < c.count; ++i) EXPECT_DOUBLE_EQ(roots[i], c.roots[i]);
  }
}

}  // namespace
