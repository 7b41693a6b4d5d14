// The curve fitter's passes over the points of one range, each pass doing in one sweep all the
// work that needs nothing summed over the range first. Built for each vector width (kernels.h);
// every width gives the same floats.
//
// Every pass works in whole blocks of kFitBlock points from the range's first point: each array
// it reads or writes runs at least kFitBlock − 1 values past the range's last point. The values
// past the last point are worked out (from whatever the arrays hold there) and never used.
#pragma once

#include <cstdint>

#include "plugin/geometry/bezier.h"

inline constexpr int32_t kFitBlock = 16;

// The points first … last (last > first + 1) of the fitter's coordinate arrays, with the end
// tangents: t1 at first pointing forward, t2 at last pointing back.
struct KFitRange {
  const float* xs;
  const float* ys;
  int32_t first, last;
  KPoint t1, t2;
};

// The least-squares sums of a range at some parameters, each a float sum over the points in
// order from first to last: with a1, a2 the tangents scaled to each point's Bernstein weights
// and d the point less the chord's part of the curve, c00 = Σ a1·a1, c01 = Σ a1·a2,
// c11 = Σ a2·a2, x0 = Σ a1·d and x1 = Σ a2·d.
struct KFitSums {
  float c00, c01, c11, x0, x1;
};

// The largest squared distance of an interior point from the curve and the last interior
// index that has it; 0 and the middle index when every distance is NaN.
struct KFitError {
  float max;
  int32_t split;
};

// The chord-length parameters u[i] = sums[i] / sums[last] (u[first] = 0) and the least-squares
// sums at them. sums[i] holds the gaps summed from first to i.
KFitSums chordSweep(const KFitRange& r, const float* sums, float* u);
// The offsets b(u[i]) − point i of every point into offsetX and offsetY, and the error of the
// interior points.
KFitError errorSweep(const KFitRange& r, const KBezier& b, const float* u, float* offsetX, float* offsetY);
// One Newton step for every point's parameter against b from u, with the offsets errorSweep
// left for the same b and u, into next, and the least-squares sums at next into sums. False,
// with next only partly written and sums unset, as soon as a value leaves [0, 1] (a step with a
// vanishing derivative gives −1).
bool newtonSweep(const KFitRange& r, const KBezier& b, const float* u, const float* offsetX, const float* offsetY,
                 float* next, KFitSums& sums);
