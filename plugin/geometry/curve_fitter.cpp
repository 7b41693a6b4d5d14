#include "plugin/geometry/curve_fitter.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "plugin/geometry/check.h"
#include "plugin/geometry/fit_sweeps.h"
#include "plugin/geometry/tolerance.h"

namespace {
// Handles along the tangents, each a third of the chord long.
KBezier thirdsBezier(KPoint p0, KPoint p3, KPoint t1, KPoint t2) {
  const float d = distance(p0, p3) / 3;
  return {p0, p0 + withLength(t1, d), p3 + withLength(t2, d), p3};
}

// The Bezier of the least-squares sums: handles along the tangents as long as the sums give
// them, or thirds of the chord where they give none or one too short.
KBezier bezierFromSums(const KFitSums& s, KPoint p0, KPoint p3, KPoint t1, KPoint t2) {
  const float det = static_cast<float>(double(s.c00) * s.c11 - double(s.c01) * s.c01);
  const float detX1 = static_cast<float>(double(s.x0) * s.c11 - double(s.x1) * s.c01);
  const float det0X = static_cast<float>(double(s.c00) * s.x1 - double(s.c01) * s.x0);
  float alphaL = -1, alphaR = -1;
  if (!(std::fabs(det) < 0.00002f)) {
    alphaL = detX1 / det;
    alphaR = det0X / det;
  }
  // Absolute thresholds, not scaled by the chord: a handle this short (or pointing backwards)
  // falls back to thirds of the chord.
  if (!(alphaL >= 1e-6f && alphaR >= 1e-6f)) return thirdsBezier(p0, p3, t1, t2);
  return {p0, p0 + withLength(t1, alphaL), p3 + withLength(t2, alphaR), p3};
}
}  // namespace

KCurveFitter::KCurveFitter(int32_t n, const KPoint* points, float error) : error_(error) {
  check(n > 0 && points != nullptr);
  // Each point is compared with its original predecessor, so of a run of near-equal points
  // the first one stays.
  points_.reserve(static_cast<size_t>(n));
  points_.push_back(points[0]);
  for (int32_t i = 1; i < n; ++i) {
    if (!equals(points[i], points[i - 1])) points_.push_back(points[i]);
  }
  const size_t m = points_.size();
  if (m >= 2) {
    tHat1_ = normalized(points_[1] - points_[0]);
    tHat2_ = normalized(points_[m - 2] - points_[m - 1]);
  }
}

void KCurveFitter::estimateEndTangents() {
  const size_t n = points_.size();
  if (n < 3) return;
  KPoint u = normalized(points_[2] - points_[1]);
  tHat1_ = reflectInDirection(normalized(tHat1_ + u), tHat1_);
  u = normalized(points_[n - 3] - points_[n - 2]);
  tHat2_ = reflectInDirection(normalized(tHat2_ + u), tHat2_);
}

void KCurveFitter::joinEndTangents() {
  if (points_.size() < 2) return;
  tHat2_ = -tHat2_;
  const KPoint m = normalized(tHat1_ + tHat2_);
  tHat1_ = m;
  tHat2_ = -m;
}

void KCurveFitter::fit() {
  const int32_t n = pointCount();
  check(n > 0);
  if (n == 1) return;
  const size_t padded = points_.size() + kFitBlock;
  float** const arrays[] = {&xs_, &ys_, &u_, &uNext_, &gaps_, &sums_, &offsetX_, &offsetY_};
  work_.assign(std::size(arrays) * padded, 0);
  for (size_t a = 0; a < std::size(arrays); ++a) *arrays[a] = work_.data() + a * padded;
  for (int32_t i = 0; i < n; ++i) {
    xs_[i] = points_[i].x;
    ys_[i] = points_[i].y;
  }
  for (int32_t i = 1; i < n; ++i) gaps_[i] = distance(points_[i], points_[i - 1]);
  // Depth first, left half before right, so the Beziers come out in order; an explicit stack
  // keeps deep splits off the call stack.
  std::vector<Range> pending{{0, n - 1, tHat1_, tHat2_, false}};
  while (!pending.empty()) {
    const Range r = pending.back();
    pending.pop_back();
    fitRange(r, pending);
  }
}

void KCurveFitter::fitRange(const Range& r, std::vector<Range>& pending) {
  const int32_t first = r.first, last = r.last;
  const KPoint p0 = points_[first], p3 = points_[last];
  if (last == first + 1) {
    beziers_.append(thirdsBezier(p0, p3, r.t1, r.t2));
    return;
  }
  if (!r.sumsKept) {
    sums_[first] = 0;
    for (int32_t i = first + 1; i <= last; ++i) sums_[i] = sums_[i - 1] + gaps_[i];
  }
  // Each pass is one sweep over the points: the errors with the offsets, then the Newton steps
  // from those offsets with the least-squares sums at the new parameters.
  const KFitRange range{xs_, ys_, first, last, r.t1, r.t2};
  float* u = u_;
  float* next = uNext_;
  KBezier b = bezierFromSums(chordSweep(range, sums_, u), p0, p3, r.t1, r.t2);
  KFitError e = errorSweep(range, b, u, offsetX_, offsetY_);
  if (e.max < error_) {
    beziers_.append(b);
    return;
  }
  float previous = e.max;
  for (int pass = 1; pass <= 3; ++pass) {
    KFitSums sums;
    if (!newtonSweep(range, b, u, offsetX_, offsetY_, next, sums)) break;
    b = bezierFromSums(sums, p0, p3, r.t1, r.t2);
    e = errorSweep(range, b, next, offsetX_, offsetY_);
    if (e.max < error_) {
      beziers_.append(b);
      return;
    }
    if (previous < e.max) break;                               // it got worse
    if ((e.max - error_) / (previous - error_) > 0.9f) break;  // less than a tenth gained
    std::swap(u, next);
    previous = e.max;
  }
  const int32_t c = splitAtMiddle_ ? (first + last) / 2 : e.split;
  const KPoint tc = normalized(((points_[c - 1] - points_[c]) + (points_[c] - points_[c + 1])) * 0.5f);
  // The left half is fitted next, from the same first point: the sums of the gaps stay.
  pending.push_back({c, last, -tc, r.t2, false});
  pending.push_back({first, c, r.t1, tc, true});
}
