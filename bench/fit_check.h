// Seeded sample points for the curve fitter, and the check that a fit keeps every sample
// within its error: shared by the geometry benchmark and the peer comparison.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "plugin/geometry/bezier.h"
#include "plugin/paths/karray.h"

namespace benchfix {

// Samples of x = t, y = 50 sin(t/20) + 10 sin(t/3), t = 0, 1, 2, ..., each moved by up to
// 0.25 in both directions.
inline std::vector<KPoint> wavySamples(int n) {
  std::mt19937 rng(1999);
  std::uniform_real_distribution<float> jitter(-0.25f, 0.25f);
  std::vector<KPoint> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = i;
    points[i] = {static_cast<float>(t) + jitter(rng),
                 static_cast<float>(50 * std::sin(t / 20) + 10 * std::sin(t / 3)) + jitter(rng)};
  }
  return points;
}

// Squared distance from p to the nearest point of b: the best of a coarse sampling, refined
// by shrinking steps around it.
inline float squaredDistanceTo(const KBezier& b, KPoint p) {
  const auto at = [&](float t) {
    const KPoint d = b.evaluate(t) - p;
    return dot(d, d);
  };
  constexpr int kCoarse = 64;
  float bestT = 0, best = at(0);
  for (int k = 1; k <= kCoarse; ++k) {
    const float t = float(k) / kCoarse;
    if (const float d = at(t); d < best) best = d, bestT = t;
  }
  for (float step = 0.5f / kCoarse; step > 1e-7f; step *= 0.5f) {
    for (const float t : {bestT - step, bestT + step}) {
      if (t < 0 || t > 1) continue;
      if (const float d = at(t); d < best) best = d, bestT = t;
    }
  }
  return best;
}

// Every sample lies within the fitting error of the Bezier that covers it. The chain's anchors
// are samples themselves, so each Bezier covers the samples from its start to its end.
inline bool fitsWithin(const std::vector<KPoint>& points, const KArray<KBezier>& beziers, float error) {
  size_t i = 0;
  if (beziers.count() == 0 || !(beziers.at(0).p0 == points[0])) return false;
  for (const KBezier& b : beziers) {
    if (!(points[i] == b.p0)) return false;
    size_t j = i + 1;
    while (j < points.size() && !(points[j] == b.p3)) ++j;
    if (j == points.size()) return false;
    for (size_t k = i + 1; k < j; ++k) {
      if (!(squaredDistanceTo(b, points[k]) < error)) return false;
    }
    i = j;
  }
  return i == points.size() - 1;
}

}  // namespace benchfix
