#include "plugin/geometry/arc_length_steps.h"

#include <algorithm>
#include <cmath>

#include "plugin/geometry/kernels.h"

namespace {
constexpr int32_t kBlock = 16;

// Steps first … first + kBlock − 1 of a Bezier cut into steps (those past its last are worked
// out and not used): their parameters j / steps, their midpoints halfway between (j − 1) / steps
// and j / steps, and the lengths of their sub-intervals by the midpoint rule on the speed,
// |B′(mid)| / steps. Loops without branches, for the compiler to vectorise; true when a
// midpoint's derivative vanishes (below 0.00001 on both axes), which fixVanishing then steps
// off. The float square root is the correctly rounded one, as fsqrt is.
struct StepBlock {
  float t[kBlock], mid[kBlock], piece[kBlock];

  [[gnu::always_inline]] inline bool work(const KDerivativeTerms& terms, int32_t first, float steps) {
    float dx[kBlock], dy[kBlock];
    for (int32_t k = 0; k < kBlock; ++k) {
      t[k] = static_cast<float>(first + k) / steps;
      mid[k] = (static_cast<float>(first + k - 1) / steps + t[k]) * 0.5f;
    }
    for (int32_t k = 0; k < kBlock; ++k) {
      dx[k] = terms.xAt(mid[k]);
      dy[k] = terms.yAt(mid[k]);
    }
    for (int32_t k = 0; k < kBlock; ++k) {
      piece[k] = std::sqrt(static_cast<float>(double(dx[k]) * dx[k] + double(dy[k]) * dy[k])) / steps;
    }
    int32_t vanishes = 0;
    for (int32_t k = 0; k < kBlock; ++k) vanishes |= std::max(std::fabs(dx[k]), std::fabs(dy[k])) < kTolerance;
    return vanishes != 0;
  }

  // The pieces whose midpoint's derivative vanishes, through KBezier::derivative, which steps
  // off it; for every other midpoint it gives the derivative used already.
  void fixVanishing(const KBezier& b, const KDerivativeTerms& terms, float steps) {
    for (int32_t k = 0; k < kBlock; ++k) {
      if (isZero(terms.at(mid[k]))) piece[k] = length(b.derivative(mid[k])) / steps;
    }
  }
};

// The table's entries. A Bezier's blocks of steps are worked out one ahead of their sum: the
// in-order float sum of one block, a chain of additions, overlaps the vector work of the next.
[[gnu::always_inline]] inline void fill(const KBezier* beziers, const int32_t* steps, int32_t n, KLengthRun* runs,
                                        int32_t start) {
  // The next entry's run and lane.
  KLengthRun* run = runs + start / KLengthRun::kEntries;
  int32_t lane = start % KLengthRun::kEntries;
  run->length[lane] = 0;
  run->position[lane] = {0, 0};
  if (++lane == KLengthRun::kEntries) lane = 0, ++run;
  float total = 0;
  StepBlock blocks[2];
  for (int32_t i = 0; i < n; ++i) {
    const KBezier& b = beziers[i];
    const int32_t m = steps[i];
    const float fm = static_cast<float>(m);
    const KDerivativeTerms terms(b);
    int32_t cur = 0;
    bool vanishes = blocks[0].work(terms, 1, fm);
    for (int32_t first = 1; first <= m; first += kBlock) {
      const bool more = first + kBlock <= m;
      const bool nextVanishes = more && blocks[cur ^ 1].work(terms, first + kBlock, fm);
      StepBlock& block = blocks[cur];
      if (vanishes) block.fixVanishing(b, terms, fm);
      const int32_t count = std::min(kBlock, m - first + 1);
      for (int32_t k = 0; k < count; ++k) {
        total += block.piece[k];
        run->length[lane] = total;
        run->position[lane] = {i, block.t[k]};
        if (++lane == KLengthRun::kEntries) lane = 0, ++run;
      }
      cur ^= 1;
      vanishes = nextVanishes;
    }
    // The last sample of a Bezier before the last marks the start of the next.
    if (i < n - 1) (lane > 0 ? run->position[lane - 1] : run[-1].position[KLengthRun::kEntries - 1]) = {i + 1, 0};
  }
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::flatten]] void fillSse2(const KBezier* beziers, const int32_t* steps, int32_t n, KLengthRun* runs,
                               int32_t start) {
  fill(beziers, steps, n, runs, start);
}
[[gnu::flatten, gnu::target("avx2")]] void fillAvx2(const KBezier* beziers, const int32_t* steps, int32_t n,
                                                    KLengthRun* runs, int32_t start) {
  fill(beziers, steps, n, runs, start);
}
[[gnu::flatten, gnu::target("avx512f,avx512vl,avx512dq,avx512bw")]] void fillAvx512(const KBezier* beziers,
                                                                                    const int32_t* steps, int32_t n,
                                                                                    KLengthRun* runs, int32_t start) {
  fill(beziers, steps, n, runs, start);
}
#endif
}  // namespace

void fillLengthTable(const KBezier* beziers, const int32_t* steps, int32_t n, KLengthRun* runs, int32_t start) {
#if defined(__x86_64__) || defined(__i386__)
  switch (vectorWidth()) {
    case KVectorWidth::avx512:
      return fillAvx512(beziers, steps, n, runs, start);
    case KVectorWidth::avx2:
      return fillAvx2(beziers, steps, n, runs, start);
    default:
      return fillSse2(beziers, steps, n, runs, start);
  }
#else
  // One build of the loop where the processor has no x86 vectors to choose among.
  fill(beziers, steps, n, runs, start);
#endif
}
