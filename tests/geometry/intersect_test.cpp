#include <gtest/gtest.h>

#include <random>

#include "plugin/geometry/bezier.h"

namespace {

// Dips below the x axis at both ends and rises above it in the middle.
constexpr KBezier kHump{{0, -1}, {0, 1}, {1, 1}, {1, -1}};

TEST(Intersect, CrossingsOfAHumpWithAHorizontalLine) {
  const KCrossings x = kHump.intersectLine(KLine(-1, 0, 2, 0));
  ASSERT_EQ(x.count, 2);
  EXPECT_NEAR(x.t[0], 0.2113, 1e-4);
  EXPECT_NEAR(x.t[1], 0.7887, 1e-4);
  EXPECT_NEAR(kHump.evaluate(x.t[0]).x, 0.1151, 1e-4);
  EXPECT_NEAR(kHump.evaluate(x.t[1]).x, 0.8849, 1e-4);
  EXPECT_NEAR(x.lineT[0], 0.3717, 1e-4);
  EXPECT_NEAR(x.lineT[1], 0.6283, 1e-4);

  // The same crossings with the line drawn the other way.
  const KCrossings back = kHump.intersectLine(KLine(2, 0, -1, 0));
  ASSERT_EQ(back.count, 2);
  EXPECT_NEAR(back.t[0], 0.2113, 1e-4);
  EXPECT_NEAR(back.lineT[0], 0.6283, 1e-4);
}

TEST(Intersect, PositionsOnAndBesideTheLine) {
  EXPECT_EQ(kHump.intersectLine(KLine(-1, 2, 2, 2)).count, 0);   // every control point below
  EXPECT_EQ(kHump.intersectLine(KLine(-1, -3, 2, -3)).count, 0);  // every control point above

  const KBezier along{{1, 0}, {2, 0}, {3, 0}, {4, 0}};
  const KCrossings on = along.intersectLine(KLine(0, 0, 8, 0));
  ASSERT_EQ(on.count, 2);
  EXPECT_EQ(on.t[0], 0);
  EXPECT_EQ(on.t[1], 1);
  EXPECT_EQ(on.lineT[0], 0.125f);
  EXPECT_EQ(on.lineT[1], 0.5f);

  // Touching the line at the end only is not a crossing; starting on it is one, at t = 0.
  const KBezier endsOn{{0, 2}, {1, 2}, {2, 1}, {3, 0}};
  EXPECT_EQ(endsOn.intersectLine(KLine(0, 0, 1, 0)).count, 0);
  const KBezier startsOn{{0, 0}, {1, 2}, {2, 2}, {3, 1}};
  const KCrossings start = startsOn.intersectLine(KLine(0, 0, 1, 0));
  ASSERT_EQ(start.count, 1);
  EXPECT_EQ(start.t[0], 0);
  EXPECT_EQ(start.lineT[0], 0);
}

TEST(Intersect, AnSCurveCrossesThreeTimesInOrder) {
  const KBezier s{{0, -1}, {1, 3}, {2, -3}, {3, 1}};
  const KCrossings x = s.intersectLine(KLine(0, 0, 3, 0));
  ASSERT_EQ(x.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(s.evaluate(x.t[i]).y, 0, 1e-5) << "crossing " << i;
    EXPECT_NEAR(x.lineT[i], s.evaluate(x.t[i]).x / 3, 1e-6) << "crossing " << i;
  }
  EXPECT_LT(x.t[0], x.t[1]);
  EXPECT_LT(x.t[1], x.t[2]);
}

// Crossings are found to float precision, also on steep curves where no float parameter brings
// the distance within 0.00001, and also far from the origin, where turning a line onto the
// axis leaves its end a float step or two off it.
TEST(Intersect, CrossingsLieOnTheLineForAnyCurveAndLine) {
  for (const float scale : {500.0f, 8000.0f}) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-scale, scale);
    const float tolerance = 2e-6f * scale;
    int found = 0;
    for (int n = 0; n < 5000; ++n) {
      const KBezier c{{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)},
                      {coord(rng), coord(rng)}};
      const KLine line(coord(rng), coord(rng), coord(rng), coord(rng));
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", case " << n);
      KCrossings x;
      ASSERT_NO_THROW(x = c.intersectLine(line));
      found += x.count;
      for (int i = 0; i < x.count; ++i) {
        SCOPED_TRACE(testing::Message() << "crossing " << i);
        ASSERT_GE(x.t[i], 0);
        ASSERT_LE(x.t[i], 1);
        if (i > 0) {
          ASSERT_GT(x.t[i], x.t[i - 1]);
        }
        const KPoint p = c.evaluate(x.t[i]);
        EXPECT_LT(line.distanceTo(p), tolerance);
        EXPECT_LT(distance(line.pointAt(x.lineT[i]), p), tolerance);
      }
    }
    EXPECT_GT(found, 2000);  // the loop did meet crossings
  }
}

}  // namespace
