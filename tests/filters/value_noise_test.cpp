/*
 * Pins the noise from the bottom up: exact lattice values, then the smoothed values the noise must
 * equal at whole coordinates, then bounds and smoothness between them, and last the behaviour at
 * the extremes.
 */
#include "plugin/filters/roughen/value_noise.h"

#include <gtest/gtest.h>

#include <random>

#include "plugin/geometry/check.h"
#include "tests/geometry/expect_failure.h"

namespace {

TEST(ValueNoise, LatticeValuesAreTheHashOfTheirIndices) {
  // Compared exactly, so a change to the hash arithmetic that alters these values fails here.
  EXPECT_EQ(latticeValue(0, 0), -0.28179097f);
  EXPECT_EQ(latticeValue(1, 0), 0.72269106f);
  EXPECT_EQ(latticeValue(0, 1), 0.23017545f);
  EXPECT_EQ(latticeValue(-1, 0), 0.59916401f);
}

TEST(ValueNoise, AtLatticePointsTheNoiseIsTheSmoothedValue) {
  EXPECT_EQ(smoothedValue(0, 0), 0.046087977f);
  EXPECT_EQ(valueNoise(0, 0), 0.046087977f);
  for (int32_t i : {-7, -1, 3, 12345}) {
    for (int32_t j : {-2, 0, 9, -40000}) EXPECT_EQ(valueNoise(float(i), float(j)), smoothedValue(i, j)) << i << ", " << j;
  }
}

TEST(ValueNoise, StaysWithinOneAndVariesSmoothly) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-1000, 1000);
  for (int trial = 0; trial < 2000; ++trial) {
    const float x = coordinate(random), y = coordinate(random);
    const float v = valueNoise(x, y);
    EXPECT_LE(std::fabs(v), 1.0f) << x << ", " << y;
    // Cosine interpolation between values at most 2 apart: a step of 0.001 moves it little.
    EXPECT_LT(std::fabs(valueNoise(x + 0.001f, y) - v), 0.01f) << x << ", " << y;
  }
}

TEST(ValueNoise, HashWrapsAroundAtTheEdgesOfTheLattice) {
  // Indices where i + 57·j and the shift overflow 32 bits still give values in range.
  for (int32_t i : {INT32_MAX - 1, INT32_MIN + 1, 1 << 30}) {
    // 57 · 2^29 is about 3.1e10, past 32 bits whatever i is.
    EXPECT_LE(std::fabs(smoothedValue(i, 1 << 29)), 1.0f);
  }
  EXPECT_LE(std::fabs(valueNoise(kMaxNoiseCoordinate, -kMaxNoiseCoordinate)), 1.0f);
  // The limit itself is accepted with either sign; twice the limit fails the internal check.
  EXPECT_TRUE(throwsCode(kInternalCheckFailure, [] { valueNoise(2 * kMaxNoiseCoordinate, 0); }));
}

}  // namespace
