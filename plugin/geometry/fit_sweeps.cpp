#include "plugin/geometry/fit_sweeps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugin/geometry/kernels.h"
#include "plugin/geometry/tolerance.h"

namespace {
constexpr int32_t kBlock = kFitBlock;

// Bernstein weights, each as float.
float b0(float u) { return (1 - u) * (1 - u) * (1 - u); }
float b1(float u) { return 3 * u * (1 - u) * (1 - u); }
float b2(float u) { return 3 * u * u * (1 - u); }
float b3(float u) { return u * u * u; }

// What the least-squares terms of every point of a range share.
struct TermsShared {
  KPoint p0, p3, t1, t2;
  float t1Length, t2Length;

  explicit TermsShared(const KFitRange& r)
      : p0{r.xs[r.first], r.ys[r.first]},
        p3{r.xs[r.last], r.ys[r.last]},
        t1(r.t1),
        t2(r.t2),
        t1Length(length(r.t1)),
        t2Length(length(r.t2)) {}
};

// The least-squares terms of a block of points at parameters u, tangents scaled to each point's
// Bernstein weight (withLength, for tangents whose length is known) unless too short to scale,
// summed into s in order for the first m of them. The terms are worked out for the whole block
// in loops without branches, for the compiler to vectorise: the float work of every point
// first, then the products in double, so that neither loop needs more registers than there
// are. The sums are then one float addition a point on each of five chains, as a single loop
// over the points gives them.
template <bool scale1, bool scale2>
[[gnu::always_inline]] inline void addTermsOf(const TermsShared& c, const float* u, const float* px, const float* py,
                                              int32_t m, KFitSums& s) {
  float a1x[kBlock], a1y[kBlock], a2x[kBlock], a2y[kBlock], dx[kBlock], dy[kBlock];
  for (int32_t k = 0; k < kBlock; ++k) {
    const float ui = u[k];
    const float w0 = b0(ui), w1 = b1(ui), w2 = b2(ui), w3 = b3(ui);
    KPoint a1 = c.t1, a2 = c.t2;
    if constexpr (scale1) {
      const float f = w1 / c.t1Length;
      a1 = {c.t1.x * f, c.t1.y * f};
    }
    if constexpr (scale2) {
      const float f = w2 / c.t2Length;
      a2 = {c.t2.x * f, c.t2.y * f};
    }
    a1x[k] = a1.x;
    a1y[k] = a1.y;
    a2x[k] = a2.x;
    a2y[k] = a2.y;
    const KPoint d = KPoint{px[k], py[k]} - (c.p3 * w3 + c.p3 * w2 + c.p0 * w1 + c.p0 * w0);
    dx[k] = d.x;
    dy[k] = d.y;
  }
  float c00[kBlock], c01[kBlock], c11[kBlock], x0[kBlock], x1[kBlock];
  for (int32_t k = 0; k < kBlock; ++k) {
    const KPoint a1{a1x[k], a1y[k]}, a2{a2x[k], a2y[k]}, d{dx[k], dy[k]};
    c00[k] = dot(a1, a1);
    c01[k] = dot(a1, a2);
    c11[k] = dot(a2, a2);
    x0[k] = dot(a1, d);
    x1[k] = dot(a2, d);
  }
  const auto add = [&](int32_t k) {
    s.c00 += c00[k];
    s.c01 += c01[k];
    s.c11 += c11[k];
    s.x0 += x0[k];
    s.x1 += x1[k];
  };
  if (m == kBlock) {
    for (int32_t k = 0; k < kBlock; ++k) add(k);
  } else {
    for (int32_t k = 0; k < m; ++k) add(k);
  }
}

// The choice of scaling made once a block, a branch that always goes the same way for a range.
[[gnu::always_inline]] inline void addTerms(const TermsShared& c, const float* u, const float* px, const float* py,
                                            int32_t m, KFitSums& s) {
  const bool scale1 = c.t1Length > kTolerance, scale2 = c.t2Length > kTolerance;
  if (scale1 && scale2) {
    addTermsOf<true, true>(c, u, px, py, m, s);
  } else if (scale1) {
    addTermsOf<true, false>(c, u, px, py, m, s);
  } else if (scale2) {
    addTermsOf<false, true>(c, u, px, py, m, s);
  } else {
    addTermsOf<false, false>(c, u, px, py, m, s);
  }
}

[[gnu::always_inline]] inline KFitSums chordOf(const KFitRange& r, const float* sums, float* u) {
  const TermsShared shared(r);
  const float total = sums[r.last];
  KFitSums s{0, 0, 0, 0, 0};
  // Through local arrays, which the compiler knows to be apart from the outputs.
  float uk[kBlock], px[kBlock], py[kBlock];
  for (int32_t start = r.first; start <= r.last; start += kBlock) {
    const int32_t m = std::min(kBlock, r.last - start + 1);
    std::memcpy(uk, sums + start, sizeof uk);
    for (int32_t k = 0; k < kBlock; ++k) uk[k] /= total;
    if (start == r.first) uk[0] = 0;
    std::memcpy(u + start, uk, sizeof uk);
    std::memcpy(px, r.xs + start, sizeof px);
    std::memcpy(py, r.ys + start, sizeof py);
    addTerms(shared, uk, px, py, m, s);
  }
  return s;
}

[[gnu::always_inline]] inline KFitError errorOf(const KFitRange& r, const KBezier& b, const float* u, float* offsetX,
                                                float* offsetY) {
  // The largest distance is kept for each of the block's places, with the last index that has
  // it, without branches; the largest of those and the last index with it are the largest and
  // its index in order.
  float uk[kBlock], px[kBlock], py[kBlock], vx[kBlock], vy[kBlock], dist[kBlock];
  float largest[kBlock];
  int32_t at[kBlock];
  for (int32_t k = 0; k < kBlock; ++k) {
    largest[k] = 0;
    at[k] = -1;
  }
  for (int32_t start = r.first; start <= r.last; start += kBlock) {
    std::memcpy(uk, u + start, sizeof uk);
    std::memcpy(px, r.xs + start, sizeof px);
    std::memcpy(py, r.ys + start, sizeof py);
    for (int32_t k = 0; k < kBlock; ++k) {
      const KPoint v = b.evaluate(uk[k]) - KPoint{px[k], py[k]};
      vx[k] = v.x;
      vy[k] = v.y;
      dist[k] = dot(v, v);
    }
    std::memcpy(offsetX + start, vx, sizeof vx);
    std::memcpy(offsetY + start, vy, sizeof vy);
    for (int32_t k = 0; k < kBlock; ++k) {
      const int32_t i = start + k;
      const bool take = (i > r.first) & (i < r.last) & (dist[k] >= largest[k]);  // a later index wins a tie
      largest[k] = take ? dist[k] : largest[k];
      at[k] = take ? i : at[k];
    }
  }
  // Any interior index keeps the split strictly inside, also when every distance is NaN.
  KFitError e{0, (r.first + r.last) / 2};
  bool found = false;
  for (int32_t k = 0; k < kBlock; ++k) {
    if (at[k] < 0) continue;
    if (!found || largest[k] > e.max || (largest[k] == e.max && at[k] > e.split)) e = {largest[k], at[k]};
    found = true;
  }
  return e;
}

// Whether one of the first m values lies outside [0, 1] (or is NaN). A loop without branches,
// for the compiler to vectorise.
[[gnu::always_inline]] inline bool anyOutsideUnit(const float (&values)[kBlock], int32_t m) {
  int32_t any = 0;
  for (int32_t k = 0; k < kBlock; ++k) any |= !((values[k] >= 0) & (values[k] <= 1)) & (k < m);
  return any != 0;
}

[[gnu::always_inline]] inline bool newtonOf(const KFitRange& r, const KBezier& b, const float* u, const float* offsetX,
                                            const float* offsetY, float* next, KFitSums& sums) {
  const TermsShared shared(r);
  // First and second derivative control points.
  const KPoint d1[3] = {(b.p1 - b.p0) * 3, (b.p2 - b.p1) * 3, (b.p3 - b.p2) * 3};
  const KPoint d2[2] = {(d1[1] - d1[0]) * 2, (d1[2] - d1[1]) * 2};
  KFitSums s{0, 0, 0, 0, 0};
  float uk[kBlock], vx[kBlock], vy[kBlock], den[kBlock], out[kBlock], px[kBlock], py[kBlock];
  for (int32_t start = r.first; start <= r.last; start += kBlock) {
    const int32_t m = std::min(kBlock, r.last - start + 1);
    std::memcpy(uk, u + start, sizeof uk);
    std::memcpy(vx, offsetX + start, sizeof vx);
    std::memcpy(vy, offsetY + start, sizeof vy);
    for (int32_t k = 0; k < kBlock; ++k) {
      const float t = uk[k];
      const float w = 1 - t;
      const KPoint q1 = d1[0] * (w * w) + d1[1] * (2 * w * t) + d1[2] * (t * t);
      const KPoint q2 = d2[0] * w + d2[1] * t;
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
    std::memcpy(px, r.xs + start, sizeof px);
    std::memcpy(py, r.ys + start, sizeof py);
    addTerms(shared, out, px, py, m, s);
  }
  sums = s;
  return true;
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::flatten]] KFitSums chordSse2(const KFitRange& r, const float* sums, float* u) { return chordOf(r, sums, u); }
[[gnu::flatten, gnu::target("avx2")]] KFitSums chordAvx2(const KFitRange& r, const float* sums, float* u) {
  return chordOf(r, sums, u);
}
[[gnu::flatten, gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] KFitSums chordAvx512(const KFitRange& r,
                                                                                         const float* sums, float* u) {
  return chordOf(r, sums, u);
}

[[gnu::flatten]] KFitError errorSse2(const KFitRange& r, const KBezier& b, const float* u, float* offsetX,
                                     float* offsetY) {
  return errorOf(r, b, u, offsetX, offsetY);
}
[[gnu::flatten, gnu::target("avx2")]] KFitError errorAvx2(const KFitRange& r, const KBezier& b, const float* u,
                                                          float* offsetX, float* offsetY) {
  return errorOf(r, b, u, offsetX, offsetY);
}
[[gnu::flatten, gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] KFitError errorAvx512(
    const KFitRange& r, const KBezier& b, const float* u, float* offsetX, float* offsetY) {
  return errorOf(r, b, u, offsetX, offsetY);
}

[[gnu::flatten]] bool newtonSse2(const KFitRange& r, const KBezier& b, const float* u, const float* offsetX,
                                 const float* offsetY, float* next, KFitSums& sums) {
  return newtonOf(r, b, u, offsetX, offsetY, next, sums);
}
[[gnu::flatten, gnu::target("avx2")]] bool newtonAvx2(const KFitRange& r, const KBezier& b, const float* u,
                                                      const float* offsetX, const float* offsetY, float* next,
                                                      KFitSums& sums) {
  return newtonOf(r, b, u, offsetX, offsetY, next, sums);
}
[[gnu::flatten, gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] bool newtonAvx512(const KFitRange& r,
                                                                                      const KBezier& b, const float* u,
                                                                                      const float* offsetX,
                                                                                      const float* offsetY, float* next,
                                                                                      KFitSums& sums) {
  return newtonOf(r, b, u, offsetX, offsetY, next, sums);
}
#endif
}  // namespace

KFitSums chordSweep(const KFitRange& r, const float* sums, float* u) {
#if defined(__x86_64__) || defined(__i386__)
  switch (vectorWidth()) {
    case KVectorWidth::avx512:
      return chordAvx512(r, sums, u);
    case KVectorWidth::avx2:
      return chordAvx2(r, sums, u);
    default:
      return chordSse2(r, sums, u);
  }
#else
  return chordOf(r, sums, u);
#endif
}

KFitError errorSweep(const KFitRange& r, const KBezier& b, const float* u, float* offsetX, float* offsetY) {
#if defined(__x86_64__) || defined(__i386__)
  switch (vectorWidth()) {
    case KVectorWidth::avx512:
      return errorAvx512(r, b, u, offsetX, offsetY);
    case KVectorWidth::avx2:
      return errorAvx2(r, b, u, offsetX, offsetY);
    default:
      return errorSse2(r, b, u, offsetX, offsetY);
  }
#else
  return errorOf(r, b, u, offsetX, offsetY);
#endif
}

bool newtonSweep(const KFitRange& r, const KBezier& b, const float* u, const float* offsetX, const float* offsetY,
                 float* next, KFitSums& sums) {
#if defined(__x86_64__) || defined(__i386__)
  switch (vectorWidth()) {
    case KVectorWidth::avx512:
      return newtonAvx512(r, b, u, offsetX, offsetY, next, sums);
    case KVectorWidth::avx2:
      return newtonAvx2(r, b, u, offsetX, offsetY, next, sums);
    default:
      return newtonSse2(r, b, u, offsetX, offsetY, next, sums);
  }
#else
  return newtonOf(r, b, u, offsetX, offsetY, next, sums);
#endif
}
