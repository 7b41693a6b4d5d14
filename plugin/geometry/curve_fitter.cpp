#include "plugin/geometry/curve_fitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "plugin/geometry/check.h"
#include "plugin/geometry/tolerance.h"

namespace {
// Bernstein weights, each as float.
float b0(float u) { return (1 - u) * (1 - u) * (1 - u); }
float b1(float u) { return 3 * u * (1 - u) * (1 - u); }
float b2(float u) { return 3 * u * u * (1 - u); }
float b3(float u) { return u * u * u; }

// The least-squares terms of a block of points.
constexpr int32_t kBlock = 8;
struct LeastSquaresTerms {
  float c00[kBlock], c01[kBlock], c11[kBlock], x0[kBlock], x1[kBlock];
};

// The terms of kBlock points at parameters u, tangents scaled to each point's Bernstein weight
// (withLength, for tangents whose length is known) unless too short to scale. Loops without
// branches, for the compiler to vectorise: the float work of every point first, then the
// products in double, so that neither loop needs more registers than there are.
template <bool scale1, bool scale2>
void blockTerms(const float* u, const float* px, const float* py, KPoint p0, KPoint p3, KPoint t1, float t1Length,
                KPoint t2, float t2Length, LeastSquaresTerms& out) {
  float a1x[kBlock], a1y[kBlock], a2x[kBlock], a2y[kBlock], tx[kBlock], ty[kBlock];
  for (int32_t k = 0; k < kBlock; ++k) {
    const float ui = u[k];
    const float w0 = b0(ui), w1 = b1(ui), w2 = b2(ui), w3 = b3(ui);
    KPoint a1 = t1, a2 = t2;
    if constexpr (scale1) {
      const float f = w1 / t1Length;
      a1 = {t1.x * f, t1.y * f};
    }
    if constexpr (scale2) {
      const float f = w2 / t2Length;
      a2 = {t2.x * f, t2.y * f};
    }
    a1x[k] = a1.x;
    a1y[k] = a1.y;
    a2x[k] = a2.x;
    a2y[k] = a2.y;
    const KPoint tmp = KPoint{px[k], py[k]} - (p3 * w3 + p3 * w2 + p0 * w1 + p0 * w0);
    tx[k] = tmp.x;
    ty[k] = tmp.y;
  }
  for (int32_t k = 0; k < kBlock; ++k) {
    const KPoint a1{a1x[k], a1y[k]}, a2{a2x[k], a2y[k]}, tmp{tx[k], ty[k]};
    out.c00[k] = dot(a1, a1);
    out.c01[k] = dot(a1, a2);
    out.c11[k] = dot(a2, a2);
    out.x0[k] = dot(a1, tmp);
    out.x1[k] = dot(a2, tmp);
  }
}

// For kBlock points: b(u) − the point, and its squared length. A loop without branches, for
// the compiler to vectorise.
void blockOffsets(const KBezier& b, const float* u, const float* px, const float* py, float* vx, float* vy,
                  float* dist) {
  for (int32_t k = 0; k < kBlock; ++k) {
    const KPoint v = b.evaluate(u[k]) - KPoint{px[k], py[k]};
    vx[k] = v.x;
    vy[k] = v.y;
    dist[k] = dot(v, v);
  }
}

// Whether one of the first m values lies outside [0, 1] (or is NaN). A loop without branches,
// for the compiler to vectorise.
bool anyOutsideUnit(const float (&values)[kBlock], int32_t m) {
  int32_t any = 0;
  for (int32_t k = 0; k < kBlock; ++k) any |= !((values[k] >= 0) & (values[k] <= 1)) & (k < m);
  return any != 0;
}

// Handles along the tangents, each a third of the chord long.
KBezier thirdsBezier(KPoint p0, KPoint p3, KPoint t1, KPoint t2) {
  const float d = distance(p0, p3) / 3;
  return {p0, p0 + withLength(t1, d), p3 + withLength(t2, d), p3};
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
  const size_t padded = points_.size() + kBlock;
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
  if (last == first + 1) {
    beziers_.append(thirdsBezier(points_[first], points_[last], r.t1, r.t2));
    return;
  }
  float* u = u_;
  float* next = uNext_;
  chordLengthParameters(first, last, r.sumsKept, u);
  KBezier b = leastSquares(first, last, u, r.t1, r.t2);
  FitError e = maxError(b, first, last, u);
  if (e.max < error_) {
    beziers_.append(b);
    return;
  }
  float previous = e.max;
  for (int pass = 1; pass <= 3; ++pass) {
    if (!reparameterise(b, first, last, u, next)) break;
    b = leastSquares(first, last, next, r.t1, r.t2);
    e = maxError(b, first, last, next);
    if (e.max < error_) {
      beziers_.append(b);
      return;
    }
    if (previous < e.max) break;                                  // it got worse
    if ((e.max - error_) / (previous - error_) > 0.9f) break;     // less than a tenth gained
    std::swap(u, next);
    previous = e.max;
  }
  const int32_t c = splitAtMiddle_ ? (first + last) / 2 : e.split;
  const KPoint tc = normalized(((points_[c - 1] - points_[c]) + (points_[c] - points_[c + 1])) * 0.5f);
  // The left half is fitted next, from the same first point: the sums of the gaps stay.
  pending.push_back({c, last, -tc, r.t2, false});
  pending.push_back({first, c, r.t1, tc, true});
}

void KCurveFitter::chordLengthParameters(int32_t first, int32_t last, bool sumsKept, float* u) {
  float* const sums = sums_;
  if (!sumsKept) {
    sums[first] = 0;
    for (int32_t i = first + 1; i <= last; ++i) sums[i] = sums[i - 1] + gaps_[i];
  }
  const float total = sums[last];
  u[first] = 0;
  // Through a local array, which the compiler knows to be apart from both.
  float block[kBlock];
  for (int32_t start = first + 1; start <= last; start += kBlock) {
    std::memcpy(block, sums + start, sizeof block);
    for (int32_t k = 0; k < kBlock; ++k) block[k] /= total;
    std::memcpy(u + start, block, sizeof block);
  }
}

KBezier KCurveFitter::leastSquares(int32_t first, int32_t last, const float* u, KPoint t1, KPoint t2) const {
  const KPoint p0 = points_[first];
  const KPoint p3 = points_[last];
  const float t1Length = length(t1), t2Length = length(t2);
  // withLength(t, L) for a tangent whose length is known, for every point: one too short to
  // scale is used as it is.
  const bool scale1 = t1Length > kTolerance, scale2 = t2Length > kTolerance;
  float c00 = 0, c01 = 0, c11 = 0, x0 = 0, x1 = 0;
  // Each point's five terms are independent of the others: they are worked out a block at a
  // time (blockTerms), and then summed point by point in order, so that every float sum comes
  // out exactly as a single loop gives it. The terms of the last block's points past the
  // range are not summed.
  LeastSquaresTerms terms;
  float* const d00 = terms.c00;
  float* const d01 = terms.c01;
  float* const d11 = terms.c11;
  float* const dx0 = terms.x0;
  float* const dx1 = terms.x1;
  for (int32_t start = first; start <= last; start += kBlock) {
    const int32_t m = std::min(kBlock, last - start + 1);
    const float* const uk = u + start;
    const float* const px = xs_ + start;
    const float* const py = ys_ + start;
    if (scale1 && scale2) {
      blockTerms<true, true>(uk, px, py, p0, p3, t1, t1Length, t2, t2Length, terms);
    } else if (scale1) {
      blockTerms<true, false>(uk, px, py, p0, p3, t1, t1Length, t2, t2Length, terms);
    } else if (scale2) {
      blockTerms<false, true>(uk, px, py, p0, p3, t1, t1Length, t2, t2Length, terms);
    } else {
      blockTerms<false, false>(uk, px, py, p0, p3, t1, t1Length, t2, t2Length, terms);
    }
    for (int32_t k = 0; k < m; ++k) {
      c00 += d00[k];
      c01 += d01[k];
      c11 += d11[k];
      x0 += dx0[k];
      x1 += dx1[k];
    }
  }
  const float det = static_cast<float>(double(c00) * c11 - double(c01) * c01);
  const float detX1 = static_cast<float>(double(x0) * c11 - double(x1) * c01);
  const float det0X = static_cast<float>(double(c00) * x1 - double(c01) * x0);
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

KCurveFitter::FitError KCurveFitter::maxError(const KBezier& b, int32_t first, int32_t last, const float* u) {
  // The offsets of a block of points at a time (blockOffsets). The largest distance is kept
  // for each of the block's eight places, with the last index that has it, without branches;
  // the largest of those and the last index with it are the largest and its index in order.
  // The blocks are copied in and out of local arrays, which the compiler knows to be apart.
  float uk[kBlock], px[kBlock], py[kBlock], vx[kBlock], vy[kBlock], dist[kBlock];
  float largest[kBlock];
  int32_t at[kBlock];
  for (int32_t k = 0; k < kBlock; ++k) {
    largest[k] = 0;
    at[k] = -1;
  }
  for (int32_t start = first + 1; start < last; start += kBlock) {
    const int32_t m = std::min(kBlock, last - start);
    std::memcpy(uk, u + start, sizeof uk);
    std::memcpy(px, xs_ + start, sizeof px);
    std::memcpy(py, ys_ + start, sizeof py);
    blockOffsets(b, uk, px, py, vx, vy, dist);
    std::memcpy(offsetX_ + start, vx, sizeof vx);
    std::memcpy(offsetY_ + start, vy, sizeof vy);
    for (int32_t k = 0; k < kBlock; ++k) {
      const bool take = (k < m) & (dist[k] >= largest[k]);  // a later index wins a tie
      largest[k] = take ? dist[k] : largest[k];
      at[k] = take ? start + k : at[k];
    }
  }
  // Any interior index keeps the split strictly inside, also when every distance is NaN.
  FitError e{0, (first + last) / 2};
  bool found = false;
  for (int32_t k = 0; k < kBlock; ++k) {
    if (at[k] < 0) continue;
    if (!found || largest[k] > e.max || (largest[k] == e.max && at[k] > e.split)) e = {largest[k], at[k]};
    found = true;
  }
  return e;
}

bool KCurveFitter::reparameterise(const KBezier& b, int32_t first, int32_t last, const float* u, float* next) {
  // First and second derivative control points.
  const KPoint d1[3] = {(b.p1 - b.p0) * 3, (b.p2 - b.p1) * 3, (b.p3 - b.p2) * 3};
  const KPoint d2[2] = {(d1[1] - d1[0]) * 2, (d1[2] - d1[1]) * 2};
  // The end points' offsets, which maxError leaves out.
  for (const int32_t i : {first, last}) {
    const KPoint v = b.evaluate(u[i]) - points_[i];
    offsetX_[i] = v.x;
    offsetY_[i] = v.y;
  }
  // A block of steps at a time, each independent of the others; the iteration stops at the
  // first block with a value outside [0, 1], and the values after it would never be used.
  for (int32_t start = first; start <= last; start += kBlock) {
    const int32_t m = std::min(kBlock, last - start + 1);
    float uk[kBlock], vx[kBlock], vy[kBlock], den[kBlock], out[kBlock];
    std::memcpy(uk, u + start, sizeof uk);
    std::memcpy(vx, offsetX_ + start, sizeof vx);
    std::memcpy(vy, offsetY_ + start, sizeof vy);
    for (int32_t k = 0; k < kBlock; ++k) {
      const float t = uk[k];
      const float s = 1 - t;
      const KPoint q1 = d1[0] * (s * s) + d1[1] * (2 * s * t) + d1[2] * (t * t);
      const KPoint q2 = d2[0] * s + d2[1] * t;
      const KPoint diff{vx[k], vy[k]};
      const float num = dot(diff, q1);
      den[k] = dot(q1, q1) + dot(diff, q2);
      out[k] = t - num / den[k];
    }
    // A step with a vanishing denominator is none: -1 stops the iteration. In a loop of its
    // own, which has no division to keep from running ahead.
    for (int32_t k = 0; k < kBlock; ++k) out[k] = std::fabs(den[k]) < 1e-10f ? -1.0f : out[k];
    std::memcpy(next + start, out, sizeof out);
    if (anyOutsideUnit(out, m)) return false;
  }
  return true;
}
