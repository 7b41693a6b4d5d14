#include "plugin/geometry/point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(Point, NormalizeAndSetLengthLeaveTinyVectorsAlone) {
  KPoint tiny{0.000005f, 0};
  normalize(tiny);
  EXPECT_EQ(tiny, (KPoint{0.000005f, 0}));
  setLength(tiny, 3);
  EXPECT_EQ(tiny, (KPoint{0.000005f, 0}));

  KPoint small{0.00002f, 0};
  normalize(small);
  EXPECT_EQ(small, (KPoint{1, 0}));

  KPoint v{3, 4};
  setLength(v, 10);
  EXPECT_FLOAT_EQ(v.x, 6);
  EXPECT_FLOAT_EQ(v.y, 8);
  EXPECT_EQ(length(KPoint{3, 4}), 5);
  EXPECT_EQ(distance({1, 1}, {4, 5}), 5);
}

struct ToleranceCase {
  float offset;
  bool equal;
  bool different;
};

TEST(Point, EqualsAndDiffersAtTheTolerance) {
  // The float nearest 0.00001 lies just below the double tolerance, so it still counts as equal.
  const ToleranceCase cases[] = {
      {0.000009f, true, false}, {0.00001f, true, false}, {0.000011f, false, true}, {-0.000011f, false, true}};
  for (const ToleranceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset);
    EXPECT_EQ(equals({0, 0}, {c.offset, 0}), c.equal);
    EXPECT_EQ(equals({0, 0}, {0, c.offset}), c.equal);
    EXPECT_EQ(differs({0, 0}, {c.offset, 0}), c.different);
    EXPECT_EQ(differs({0, 0}, {0, c.offset}), c.different);
    EXPECT_EQ(isZero({c.offset, c.offset}), c.equal);
  }
}

struct ThreePointCase {
  KPoint a, b, c;
  bool expected;
};

TEST(Point, IsCollinear) {
  const ThreePointCase cases[] = {
      {{3, 3}, {3, 3}, {100, -40}, true},        // a base this short is collinear with anything
      {{0, 0}, {1, 0}, {0.5f, 0.0007f}, true},   // squared distance 4.9e-7
      {{0, 0}, {1, 0}, {0.5f, 0.0008f}, false},  // squared distance 6.4e-7
      {{0, 0}, {1, 1}, {7, 7}, true},            // beyond the base still counts
      {{0, 0}, {0.001f, 0}, {0.5f, 1}, true},    // base 0.001: squared 1e-6 < 5e-6
      {{0, 0}, {0.003f, 0}, {0.5f, 1}, false},   // base 0.003: squared 9e-6
  };
  for (const ThreePointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "c = (" << c.c.x << ", " << c.c.y << ")");
    EXPECT_EQ(isCollinear(c.a, c.b, c.c), c.expected);
  }
}

TEST(Point, IsStraightAngle) {
  const ThreePointCase cases[] = {
      {{0, 0}, {1, 0}, {2, 0}, true},
      {{0, 0}, {1, 0}, {2, 0.01f}, false},  // about 0.57 degrees off
      {{0, 0}, {1, 0}, {2, 0.001f}, true},  // about 0.057 degrees off
      {{0, 0}, {0, 0}, {1, 0}, false},      // a = b: the angle is undefined
      {{0, 0}, {1, 0}, {1, 0}, false},      // b = c
      {{0, 0}, {1, 0}, {0.5f, 0}, false},   // turning back
  };
  for (const ThreePointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "c = (" << c.c.x << ", " << c.c.y << ")");
    EXPECT_EQ(isStraightAngle(c.a, c.b, c.c), c.expected);
  }
}

TEST(Point, IsClockwiseWithYUp) {
  const ThreePointCase cases[] = {
      {{0, 0}, {1, 0}, {0, -1}, true},
      {{0, 0}, {1, 0}, {0, 1}, false},
      {{0, 0}, {1, 0}, {5, 0}, false},
      {{2, 2}, {2, 5}, {3, 3}, true},  // right of an upward direction
  };
  for (const ThreePointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "c = (" << c.c.x << ", " << c.c.y << ")");
    EXPECT_EQ(isClockwise(c.a, c.b, c.c), c.expected);
  }
}

TEST(Point, Reflections) {
  EXPECT_EQ(reflectInDirection({1, 2}, {3, 0}), (KPoint{1, -2}));
  EXPECT_EQ(reflectInDirection({1, 0}, {1, 1}), (KPoint{0, 1}));
  // A zero direction mirrors through the centre rather than leaving the point alone.
  EXPECT_EQ(reflectInDirection({1, 2}, {0, 0}), (KPoint{-1, -2}));

  EXPECT_EQ(reflectInLineThrough({2, 3}, {1, 1}, {1, 0}), (KPoint{2, -1}));
  EXPECT_EQ(reflectInLineThrough({2, 3}, {1, 1}, {0, 0}), (KPoint{0, -1}));
}

TEST(Point, RotationsAreCounterClockwise) {
  KPoint p{2, 1};
  rotateAbout(p, static_cast<float>(std::numbers::pi / 2), {1, 1});
  EXPECT_NEAR(p.x, 1, 1e-6);
  EXPECT_NEAR(p.y, 2, 1e-6);

  KPoint v{1, 0};
  rotate(v, static_cast<float>(std::numbers::pi / 6));
  EXPECT_NEAR(v.x, std::sqrt(3.0) / 2, 1e-6);
  EXPECT_NEAR(v.y, 0.5, 1e-6);

  KPoint q{5, 3};
  rotateSinCos(q, 1, 0, {4, 3});
  EXPECT_EQ(q, (KPoint{4, 4}));
}

TEST(Point, CosAngle) {
  EXPECT_FLOAT_EQ(cosAngle({2, 0}, {5, 5}), static_cast<float>(std::sqrt(0.5)));
  EXPECT_EQ(cosAngle({2, 0}, {0, 3}), 0);
  EXPECT_FLOAT_EQ(cosAngle({2, 0}, {-3, 0}), -1);
  EXPECT_EQ(cosAngle({0, 0}, {1, 0}), 0);  // a zero vector stays zero
}

}  // namespace
