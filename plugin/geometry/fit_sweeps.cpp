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

// The terms of a whole block summed in order: four of the five sums as the lanes of one vector,
// one vector addition a point, each lane the same float addition as alone. The points' vectors
// come from a transpose of each four points' terms (addInFours) or, where one vector holds a
// whole block of floats, of the whole block at once, two rounds of interleaving within each
// group of four lanes (addInBlocks).
using Lanes4 = float __attribute__((vector_size(16)));
using LanesBlock = float __attribute__((vector_size(4 * kBlock)));
static_assert(kBlock == 16, "the transposes below are written for blocks of sixteen");

[[gnu::always_inline]] inline void addInFours(const float* c00, const float* c01, const float* c11, const float* x0,
                                              const float* x1, KFitSums& s) {
  Lanes4 sum = {s.c00, s.c01, s.c11, s.x0};
  float sumX1 = s.x1;
  for (int32_t g = 0; g < kBlock; g += 4) {
    Lanes4 a, b, c, d;
    std::memcpy(&a, c00 + g, sizeof a);
    std::memcpy(&b, c01 + g, sizeof b);
    std::memcpy(&c, c11 + g, sizeof c);
    std::memcpy(&d, x0 + g, sizeof d);
    const Lanes4 abLow = __builtin_shufflevector(a, b, 0, 4, 1, 5), abHigh = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Lanes4 cdLow = __builtin_shufflevector(c, d, 0, 4, 1, 5), cdHigh = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    sum += __builtin_shufflevector(abLow, cdLow, 0, 1, 4, 5);
    sumX1 += x1[g];
    sum += __builtin_shufflevector(abLow, cdLow, 2, 3, 6, 7);
    sumX1 += x1[g + 1];
    sum += __builtin_shufflevector(abHigh, cdHigh, 0, 1, 4, 5);
    sumX1 += x1[g + 2];
    sum += __builtin_shufflevector(abHigh, cdHigh, 2, 3, 6, 7);
    sumX1 += x1[g + 3];
  }
  s = {sum[0], sum[1], sum[2], sum[3], sumX1};
}

// Only the AVX-512 sweeps take it; a build for another processor has none of them.
[[maybe_unused, gnu::always_inline]] inline void addInBlocks(const float* c00, const float* c01, const float* c11,
                                                             const float* x0, const float* x1, KFitSums& s) {
  LanesBlock a, b, c, d;
  std::memcpy(&a, c00, sizeof a);
  std::memcpy(&b, c01, sizeof b);
  std::memcpy(&c, c11, sizeof c);
  std::memcpy(&d, x0, sizeof d);
  // Within each group of four lanes: ab = a0 b0 a1 b1, then a2 b2 a3 b3; cd the same.
  const LanesBlock abLow = __builtin_shufflevector(a, b, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
  const LanesBlock abHigh = __builtin_shufflevector(a, b, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
  const LanesBlock cdLow = __builtin_shufflevector(c, d, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
  const LanesBlock cdHigh = __builtin_shufflevector(c, d, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31);
  // Point 4g + j of the block in group g of point[j]: its a, b, c and d.
  const LanesBlock point[4] = {
      __builtin_shufflevector(abLow, cdLow, 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29),
      __builtin_shufflevector(abLow, cdLow, 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31),
      __builtin_shufflevector(abHigh, cdHigh, 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29),
      __builtin_shufflevector(abHigh, cdHigh, 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30, 31)};
  Lanes4 sum = {s.c00, s.c01, s.c11, s.x0};
  float sumX1 = s.x1;
  for (int32_t g = 0; g < kBlock / 4; ++g) {
    for (int32_t j = 0; j < 4; ++j) {
      Lanes4 lanes;
      std::memcpy(&lanes, reinterpret_cast<const float*>(&point[j]) + 4 * g, sizeof lanes);
      sum += lanes;
      sumX1 += x1[4 * g + j];
    }
  }
  s = {sum[0], sum[1], sum[2], sum[3], sumX1};
}

// How a tangent is scaled to a point's Bernstein weight w (withLength, for a tangent whose
// length is known): by w over its length; by w itself when its length is exactly 1, w / 1 being
// w bit for bit; or, for a tangent that may be too short to scale, by the choice made for every
// point, 1 for one too short, which gives it back bit for bit.
enum class Scaling { divide, unit, any };

Scaling scalingOf(float length) {
  if (!(length > kTolerance)) return Scaling::any;
  return length == 1.0f ? Scaling::unit : Scaling::divide;
}

template <Scaling scaling>
[[gnu::always_inline]] inline float scaleFactor(float w, float length) {
  if constexpr (scaling == Scaling::divide) {
    return w / length;
  } else if constexpr (scaling == Scaling::unit) {
    return w;
  } else {
    return length > kTolerance ? w / length : 1.0f;
  }
}

// The least-squares terms of a block of points at parameters u, summed into s in order for the
// first m of them. The terms are worked out for the whole block in loops without branches (but
// for Scaling::any, which tangents too short to scale alone take), for the compiler to
// vectorise: the float work of every point first, then the products in double, so that neither
// loop needs more registers than there are. The sums are then one float addition a point on
// each of five chains, as a single loop over the points gives them.
template <bool blockVectors, Scaling scaling1, Scaling scaling2>
[[gnu::always_inline]] inline void addTermsOf(const TermsShared& c, const float* u, const float* px, const float* py,
                                              int32_t m, KFitSums& s) {
  float a1x[kBlock], a1y[kBlock], a2x[kBlock], a2y[kBlock], dx[kBlock], dy[kBlock];
  for (int32_t k = 0; k < kBlock; ++k) {
    const float ui = u[k];
    const float w0 = b0(ui), w1 = b1(ui), w2 = b2(ui), w3 = b3(ui);
    const float f1 = scaleFactor<scaling1>(w1, c.t1Length), f2 = scaleFactor<scaling2>(w2, c.t2Length);
    a1x[k] = c.t1.x * f1;
    a1y[k] = c.t1.y * f1;
    a2x[k] = c.t2.x * f2;
    a2y[k] = c.t2.y * f2;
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
  if (m == kBlock) {
    if constexpr (blockVectors) {
      addInBlocks(c00, c01, c11, x0, x1, s);
    } else {
      addInFours(c00, c01, c11, x0, x1, s);
    }
  } else {
    for (int32_t k = 0; k < m; ++k) {
      s.c00 += c00[k];
      s.c01 += c01[k];
      s.c11 += c11[k];
      s.x0 += x0[k];
      s.x1 += x1[k];
    }
  }
}

// The choice of scaling made once a block, a branch that always goes the same way for a range.
template <bool blockVectors>
[[gnu::always_inline]] inline void addTerms(const TermsShared& c, const float* u, const float* px, const float* py,
                                            int32_t m, KFitSums& s) {
  const Scaling scaling1 = scalingOf(c.t1Length), scaling2 = scalingOf(c.t2Length);
  if (scaling1 == Scaling::any || scaling2 == Scaling::any) {
    addTermsOf<blockVectors, Scaling::any, Scaling::any>(c, u, px, py, m, s);
  } else if (scaling1 == Scaling::divide) {
    if (scaling2 == Scaling::divide) {
      addTermsOf<blockVectors, Scaling::divide, Scaling::divide>(c, u, px, py, m, s);
    } else {
      addTermsOf<blockVectors, Scaling::divide, Scaling::unit>(c, u, px, py, m, s);
    }
  } else if (scaling2 == Scaling::divide) {
    addTermsOf<blockVectors, Scaling::unit, Scaling::divide>(c, u, px, py, m, s);
  } else {
    addTermsOf<blockVectors, Scaling::unit, Scaling::unit>(c, u, px, py, m, s);
  }
}

template <bool blockVectors>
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
    addTerms<blockVectors>(shared, uk, px, py, m, s);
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
  // Halved in turn, each place keeping the larger of two and the later index of a tie (no
  // distance kept is NaN; a place that kept none has 0 at index −1, which loses every tie).
  for (int32_t half = kBlock / 2; half >= 1; half /= 2) {
    for (int32_t k = 0; k < half; ++k) {
      const float other = largest[k + half];
      const int32_t otherAt = at[k + half];
      const bool take = (other > largest[k]) | ((other == largest[k]) & (otherAt > at[k]));
      largest[k] = take ? other : largest[k];
      at[k] = take ? otherAt : at[k];
    }
  }
  // Any interior index keeps the split strictly inside, also when every distance is NaN.
  if (at[0] < 0) return {0, (r.first + r.last) / 2};
  return {largest[0], at[0]};
}

// Whether one of the first m values lies outside [0, 1] (or is NaN). A loop without branches,
// for the compiler to vectorise.
[[gnu::always_inline]] inline bool anyOutsideUnit(const float (&values)[kBlock], int32_t m) {
  int32_t any = 0;
  for (int32_t k = 0; k < kBlock; ++k) any |= !((values[k] >= 0) & (values[k] <= 1)) & (k < m);
  return any != 0;
}

template <bool blockVectors>
[[gnu::always_inline]] inline bool newtonOf(const KFitRange& r, const KBezier& b, const float* u, const float* offsetX,
                                            const float* offsetY, float* next, KFitSums& sums) {
  const TermsShared shared(r);
  // First and second derivative control points.
  const KPoint d1[3] = {(b.p1 - b.p0) * 3, (b.p2 - b.p1) * 3, (b.p3 - b.p2) * 3};
  const KPoint d2[2] = {(d1[1] - d1[0]) * 2, (d1[2] - d1[1]) * 2};
  // The steps of the block from start into out.
  const auto step = [&](int32_t start, float* steps) {
    float uk[kBlock], vx[kBlock], vy[kBlock], den[kBlock];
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
      steps[k] = t - num / den[k];
    }
    // A step with a vanishing denominator is none: -1 stops the iteration. In a loop of its
    // own, which has no division to keep from running ahead.
    for (int32_t k = 0; k < kBlock; ++k) steps[k] = std::fabs(den[k]) < 1e-10f ? -1.0f : steps[k];
  };
  float out[kBlock], px[kBlock], py[kBlock];
  // A step leaves [0, 1] most often at an end: the last block of a longer range is tried first,
  // so that a sweep that fails there has not worked out every block's terms before it.
  const int32_t lastStart = r.first + (r.last - r.first) / kBlock * kBlock;
  if (lastStart > r.first + kBlock) {
    step(lastStart, out);
    if (anyOutsideUnit(out, r.last - lastStart + 1)) return false;
  }
  KFitSums s{0, 0, 0, 0, 0};
  for (int32_t start = r.first; start <= r.last; start += kBlock) {
    const int32_t m = std::min(kBlock, r.last - start + 1);
    step(start, out);
    std::memcpy(next + start, out, sizeof out);
    if (anyOutsideUnit(out, m)) return false;
    std::memcpy(px, r.xs + start, sizeof px);
    std::memcpy(py, r.ys + start, sizeof py);
    addTerms<blockVectors>(shared, out, px, py, m, s);
  }
  sums = s;
  return true;
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::flatten]] KFitSums chordSse2(const KFitRange& r, const float* sums, float* u) {
  return chordOf<false>(r, sums, u);
}
[[gnu::flatten, gnu::target("avx2")]] KFitSums chordAvx2(const KFitRange& r, const float* sums, float* u) {
  return chordOf<false>(r, sums, u);
}
[[gnu::flatten, gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] KFitSums chordAvx512(const KFitRange& r,
                                                                                         const float* sums, float* u) {
  return chordOf<true>(r, sums, u);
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
  return newtonOf<false>(r, b, u, offsetX, offsetY, next, sums);
}
[[gnu::flatten, gnu::target("avx2")]] bool newtonAvx2(const KFitRange& r, const KBezier& b, const float* u,
                                                      const float* offsetX, const float* offsetY, float* next,
                                                      KFitSums& sums) {
  return newtonOf<false>(r, b, u, offsetX, offsetY, next, sums);
}
[[gnu::flatten, gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] bool newtonAvx512(const KFitRange& r,
                                                                                      const KBezier& b, const float* u,
                                                                                      const float* offsetX,
                                                                                      const float* offsetY, float* next,
                                                                                      KFitSums& sums) {
  return newtonOf<true>(r, b, u, offsetX, offsetY, next, sums);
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
  return chordOf<false>(r, sums, u);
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
  return newtonOf<false>(r, b, u, offsetX, offsetY, next, sums);
#endif
}
