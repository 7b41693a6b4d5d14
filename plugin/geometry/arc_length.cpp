#include "plugin/geometry/arc_length.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
// A table this large would describe a path some 50 million units long; refuse it rather
// than exhaust memory.
constexpr int32_t kMaxEntries = 10'000'000;

// One sample about every 5 units, at least two per Bezier (NaN lengths get two); more than a
// table may hold comes out as one more than it may hold.
int32_t stepsFor(const KBezier& b) {
  const float perFive = b.estimateLength() / 5;
  if (!(perFive >= 2)) return 2;
  return perFive > float(kMaxEntries) ? kMaxEntries + 1 : static_cast<int32_t>(perFive);
}

constexpr int32_t kBlock = 8;

// Steps first … first + kBlock − 1 of a Bezier cut into m (those past m are worked out and not
// used): their parameters j / m and the lengths of their sub-intervals by the midpoint rule on
// the speed, |B′(mid)| / m with mid halfway between (j − 1) / m and j / m. Loops without
// branches, for the compiler to vectorise; a block with a midpoint where the derivative
// vanishes (below 0.00001 on both axes) is worked out again through KBezier::derivative,
// which steps off it. The float square root is the correctly rounded one, as fsqrt is.
struct KStepBlock {
  float t[kBlock], piece[kBlock];

  KStepBlock(const KBezier& b, const KDerivativeTerms& terms, int32_t first, int32_t m) {
    const float steps = static_cast<float>(m);
    float mid[kBlock], dx[kBlock], dy[kBlock];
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
    if (vanishes == 0) return;
    for (int32_t k = 0; k < kBlock; ++k) piece[k] = length(b.derivative(mid[k])) / steps;
  }
};
}  // namespace

double KBezLengthInfoList::expectedEntries(const KPathList& list) {
  double entries = 1;
  for (const KBezier& b : list.beziers()) {
    const double perFive = b.estimateLength() / 5.0;
    if (!std::isfinite(perFive)) return perFive;
    entries += std::max(2.0, std::trunc(perFive));
  }
  return entries;
}

void KBezLengthInfoList::build(const KPathList& list) {
  const int32_t n = list.count();
  check(n > 0);
  // One build adds lengths that never decrease (or turn NaN, which locate refuses); a second
  // one starts again from 0.
  if (entries_.count() > 0) ascending_ = false;
  // The number of entries is known before the first is made: the table takes its storage
  // once. Counting the steps again below costs less than keeping them.
  int32_t entries = entries_.count() + 1;
  for (const KBezier& b : list.beziers()) {
    const int32_t steps = stepsFor(b);
    check(steps <= kMaxEntries - entries);
    entries += steps;
  }
  // Each entry is written in place as its length is summed, in order.
  KBezLengthInfo* out = entries_.extend(entries - entries_.count());
  *out++ = {0, 0, 0};
  float total = 0;
  for (int32_t i = 0; i < n; ++i) {
    const KBezier& b = list.beziers().at(i);
    const int32_t m = stepsFor(b);
    const KDerivativeTerms terms(b);
    for (int32_t first = 1; first <= m; first += kBlock) {
      const KStepBlock steps(b, terms, first, m);
      const int32_t count = std::min(kBlock, m - first + 1);
      for (int32_t k = 0; k < count; ++k) {
        total += steps.piece[k];
        *out++ = {i, steps.t[k], total};
      }
    }
    // The last sample of a Bezier before the last marks the start of the next.
    if (i < n - 1) out[-1] = {i + 1, 0, total};
  }
}

float KBezLengthInfoList::totalLength() const { return entries_.at(entries_.count() - 1).length; }

int32_t KBezLengthInfoList::lastBezIndex() const { return entries_.at(entries_.count() - 1).bezIndex; }

KBezLengthInfo KBezLengthInfoList::startOfBezier(int32_t a) const {
  check(a >= 0 && a <= lastBezIndex());
  for (const KBezLengthInfo& e : entries_) {
    if (e.bezIndex == a) return e;
  }
  throwCode(kInternalCheckFailure);
}

float KBezLengthInfoList::lengthOfBezier(int32_t a) const {
  const float end = a == lastBezIndex() ? totalLength() : startOfBezier(a + 1).length;
  return end - startOfBezier(a).length;
}

int32_t KBezLengthInfoList::bisect(float x) const {
  int32_t lo = 0, hi = entries_.count() - 1;
  const KBezLengthInfo* e = entries_.begin();
  for (;;) {
    check(hi > lo);
    const int32_t mid = (lo + hi) / 2;
    if (e[mid].length <= x && x <= e[mid + 1].length) return mid;
    if (x < e[mid].length) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
}

int32_t KBezLengthInfoList::lastAtMost(float x) const {
  // A search without branches that fetches both halves of its next step ahead: the
  // bisection's turns defeat branch prediction and wait on memory at every step.
  const KBezLengthInfo* e = entries_.begin();
  const KBezLengthInfo* base = e;
  for (int32_t n = entries_.count(); n > 1;) {
    const int32_t half = n / 2;
    __builtin_prefetch(base + half / 2);
    __builtin_prefetch(base + half + half / 2);
    base = base[half].length <= x ? base + half : base;
    n -= half;
  }
  return static_cast<int32_t>(base - e);
}

bool KBezLengthInfoList::onSampleAlone(float x, int32_t k) const {
  const KBezLengthInfo* e = entries_.begin();
  const int32_t n = entries_.count();
  return k >= 0 && e[k].length == x && (k == 0 || e[k - 1].length < x) && (k == n - 1 || e[k + 1].length > x);
}

int32_t KBezLengthInfoList::intervalAt(float x, int32_t k) const {
  const KBezLengthInfo* e = entries_.begin();
  const int32_t n = entries_.count();
  // x strictly inside an interval of an ascending table: no other interval holds it, so that
  // is the one the bisection finds. On a sample, or in any other table, the bisection decides
  // which of the intervals that hold x is taken.
  if (k >= 0 && k + 1 < n && e[k].length < x) return k;
  if (!onSampleAlone(x, k)) return bisect(x);
  // x is the length of sample k alone: the two intervals that meet there hold it, and the
  // bisection takes whichever of k − 1 and k it meets first. Every other entry it looks at
  // lies wholly before or after x, so its turns follow from the indices alone. Its steps
  // depend on one another: each is a few operations without a branch.
  for (int32_t lo = 0, hi = n - 1;;) {
    check(hi > lo);
    const int32_t mid = (lo + hi) >> 1;  // (lo + hi) / 2, both at least 0
    if (static_cast<uint32_t>(mid - (k - 1)) <= 1) return mid;  // mid is k − 1 or k
    lo = mid < k ? mid : lo;
    hi = mid < k ? hi : mid;
  }
}

KPathPosition KBezLengthInfoList::positionIn(int32_t i, float x) const {
  const KBezLengthInfo& e0 = entries_.begin()[i];
  const KBezLengthInfo& e1 = entries_.begin()[i + 1];
  const float t0 = e0.t;
  const float t1 = e1.bezIndex > e0.bezIndex ? 1.0f : e1.t;
  const double span = double(e1.length) - e0.length;
  // A sample interval of zero length (the speed vanished over it) stays at its start.
  if (span == 0) return {e0.bezIndex, t0};
  return {e0.bezIndex, static_cast<float>((double(t1) - t0) * (double(x) - e0.length) / span + t0)};
}

KPathPosition KBezLengthInfoList::locate(float x) const {
  check(entries_.count() >= 2);
  check(x >= 0 && x <= totalLength());
  return positionIn(intervalAt(x, ascending_ ? lastAtMost(x) : -1), x);
}

int32_t KBezLengthInfoList::lastAtMostFrom(float x, int32_t& hint) const {
  check(entries_.count() >= 2);
  check(x >= 0 && x <= totalLength());
  if (!ascending_) return -1;
  // The last entry at most x, as lastAtMost finds it: walked to from the hint when that lies
  // at most a few entries before or after it (a step taken again shorter looks back), searched
  // for otherwise.
  constexpr int32_t kMostSteps = 8;
  const KBezLengthInfo* e = entries_.begin();
  const int32_t n = entries_.count();
  int32_t k = hint;
  if (k >= 0 && k < n && e[k].length <= x) {
    const int32_t stop = std::min(n - 1, k + kMostSteps);
    while (k < stop && e[k + 1].length <= x) ++k;
    if (k == stop && k < n - 1 && e[k + 1].length <= x) k = lastAtMost(x);
  } else if (k > 0 && k < n) {
    // Entry 0 is 0, at most x: the walk back ends at the first entry at most x.
    const int32_t stop = std::max(0, k - kMostSteps);
    while (k > stop && !(e[k].length <= x)) --k;
    if (!(e[k].length <= x)) k = lastAtMost(x);
  } else {
    k = lastAtMost(x);
  }
  hint = k;
  return k;
}

KPathPosition KBezLengthInfoList::locate(float x, int32_t& hint) const {
  return positionIn(intervalAt(x, lastAtMostFrom(x, hint)), x);
}

KPoint KBezLengthInfoList::pointAt(const KPathList& list, float x, int32_t& hint) const {
  const int32_t k = lastAtMostFrom(x, hint);
  // On a sample between two curves both intervals give the same point when the curves meet
  // there bit for bit: whichever the bisection takes, no search needs to tell.
  if (k > 0 && k < entries_.count() - 1 && onSampleAlone(x, k)) {
    const KPathPosition before = positionIn(k - 1, x), after = positionIn(k, x);
    const KPoint a = list.pointAt(before.bezIndex, before.t), b = list.pointAt(after.bezIndex, after.t);
    if (std::memcmp(&a, &b, sizeof a) == 0) return a;
  }
  const KPathPosition at = positionIn(intervalAt(x, k), x);
  return list.pointAt(at.bezIndex, at.t);
}
