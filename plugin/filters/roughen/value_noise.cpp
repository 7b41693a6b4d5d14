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

namespace {
// The lattice value of (i + a − 1, j + b − 1) as l[a][b], for a, b in 0 … 3.
using Lattice = float[4][4];

// smoothedValue of (i + a − 1, j + b − 1) from the lattice values around it, summed in the same
// order.
float smoothedFrom(const Lattice& l, int a, int b) {
  const double centre = l[a][b];
  const double edges = double(l[a + 1][b]) + l[a - 1][b] + l[a][b - 1] + l[a][b + 1];
  const double corners = double(l[a + 1][b - 1]) + l[a - 1][b - 1] + l[a - 1][b + 1] + l[a + 1][b + 1];
  return static_cast<float>(centre / 4 + edges / 8 + corners / 16);
}
}  // namespace

float smoothedValue(int32_t i, int32_t j) {
  Lattice l;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) l[a][b] = latticeValue(i + (a - 1), j + (b - 1));
  }
  return smoothedFrom(l, 1, 1);
}

float valueNoise(float x, float y) {
  check(std::fabs(x) <= kMaxNoiseCoordinate && std::fabs(y) <= kMaxNoiseCoordinate);
  const double fx = std::floor(double(x)), fy = std::floor(double(y));
  const int32_t i = static_cast<int32_t>(fx), j = static_cast<int32_t>(fy);
  const double u = x - fx, w = y - fy;
  // The four smoothed values around the point share their lattice values: sixteen of them.
  Lattice l;
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) l[a][b] = latticeValue(i + (a - 1), j + (b - 1));
  }
  const double bottom = interpolate(smoothedFrom(l, 1, 1), smoothedFrom(l, 2, 1), u);
  const double top = interpolate(smoothedFrom(l, 1, 2), smoothedFrom(l, 2, 2), u);
  return static_cast<float>(interpolate(bottom, top, w));
}
