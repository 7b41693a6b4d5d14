#include "plugin/geometry/arc_length.h"

#include <algorithm>
#include <cmath>

namespace {
// A table this large would describe a path some 50 million units long; refuse it rather
// than exhaust memory.
constexpr int32_t kMaxEntries = 10'000'000;

// One sample about every 5 units, at least two per Bezier. NaN lengths get two.
int32_t stepsFor(const KBezier& b, int32_t entriesSoFar) {
  const float perFive = b.estimateLength() / 5;
  if (!(perFive >= 2)) return 2;
  check(perFive <= float(kMaxEntries - entriesSoFar));
  return static_cast<int32_t>(perFive);
}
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
  entries_.append({0, 0, 0});
  float total = 0;
  for (int32_t i = 0; i < n; ++i) {
    const KBezier& b = list.beziers().at(i);
    const int32_t steps = stepsFor(b, entries_.count());
    check(steps <= kMaxEntries - entries_.count());
    // The midpoint rule on the speed, per sub-interval.
    for (int32_t j = 1; j <= steps; ++j) {
      const float tj = static_cast<float>(j) / steps;
      const float tprev = static_cast<float>(j - 1) / steps;
      const float mid = (tprev + tj) * 0.5f;
      total += length(b.derivative(mid)) / steps;
      if (j == steps && i < n - 1) {
        entries_.append({i + 1, 0, total});
      } else {
        entries_.append({i, tj, total});
      }
    }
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

KPathPosition KBezLengthInfoList::locate(float x) const {
  check(entries_.count() >= 2);
  check(x >= 0 && x <= totalLength());
  const KBezLengthInfo* e = entries_.begin();
  int32_t k = -1;
  if (ascending_) {
    // The last entry whose length is at most x, by a search without branches that fetches
    // both halves of its next step ahead: the bisection's turns defeat branch prediction and
    // wait on memory at every step.
    const KBezLengthInfo* base = e;
    for (int32_t n = entries_.count(); n > 1;) {
      const int32_t half = n / 2;
      __builtin_prefetch(base + half / 2);
      __builtin_prefetch(base + half + half / 2);
      base = base[half].length <= x ? base + half : base;
      n -= half;
    }
    k = static_cast<int32_t>(base - e);
  }
  // x strictly inside an interval of an ascending table: no other interval holds it, so that
  // is the one the bisection finds. On a sample, or in any other table, the bisection decides
  // which of the intervals that hold x is taken.
  const int32_t i = k >= 0 && k + 1 < entries_.count() && e[k].length < x ? k : bisect(x);
  const KBezLengthInfo& e0 = e[i];
  const KBezLengthInfo& e1 = e[i + 1];
  const float t0 = e0.t;
  const float t1 = e1.bezIndex > e0.bezIndex ? 1.0f : e1.t;
  const double span = double(e1.length) - e0.length;
  // A sample interval of zero length (the speed vanished over it) stays at its start.
  if (span == 0) return {e0.bezIndex, t0};
  return {e0.bezIndex, static_cast<float>((double(t1) - t0) * (double(x) - e0.length) / span + t0)};
}
