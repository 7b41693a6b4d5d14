#include "plugin/filters/roughen/value_noise.h"

#include <cmath>

#include "plugin/geometry/check.h"

namespace {
// The float nearest to pi, as the interpolation uses it.
constexpr double kPi = 3.1415927410125732;

double interpolate(double a, double b, double u) {
  const double f = (1 - std::cos(u * kPi)) * 0.5;
  return a * (1 - f) + b * f;
}
}  // namespace

float latticeValue(int32_t i, int32_t j) {
  // Unsigned arithmetic wraps like the 32-bit signed arithmetic of the hash. The first
  // constant is 1573, not the 15731 of the textbook hash.
  uint32_t n = static_cast<uint32_t>(i) + 57u * static_cast<uint32_t>(j);
  n = (n << 13) ^ n;
  const uint32_t v = ((1573u * n * n + 789221u) * n + 1376312589u) & 0x7FFFFFFFu;
  return static_cast<float>(1.0 - double(v) / 1073741824.0);
}

float smoothedValue(int32_t i, int32_t j) {
  const double centre = latticeValue(i, j);
  const double edges = double(latticeValue(i + 1, j)) + latticeValue(i - 1, j) + latticeValue(i, j - 1) +
                       latticeValue(i, j + 1);
  const double corners = double(latticeValue(i + 1, j - 1)) + latticeValue(i - 1, j - 1) +
                         latticeValue(i - 1, j + 1) + latticeValue(i + 1, j + 1);
  return static_cast<float>(centre / 4 + edges / 8 + corners / 16);
}

float valueNoise(float x, float y) {
  check(std::fabs(x) <= kMaxNoiseCoordinate && std::fabs(y) <= kMaxNoiseCoordinate);
  const double fx = std::floor(double(x)), fy = std::floor(double(y));
  const int32_t i = static_cast<int32_t>(fx), j = static_cast<int32_t>(fy);
  const double u = x - fx, w = y - fy;
  const double bottom = interpolate(smoothedValue(i, j), smoothedValue(i + 1, j), u);
  const double top = interpolate(smoothedValue(i, j + 1), smoothedValue(i + 1, j + 1), u);
  return static_cast<float>(interpolate(bottom, top, w));
}
