#include "plugin/geometry/arc_length.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "plugin/geometry/arc_length_steps.h"

namespace {
// A table this large would describe a path some 50 million units long; refuse it rather
// than exhaust memory.
constexpr int32_t kMaxEntries = 10'000'000;

// The bucket of length x >= 0, of buckets 0 … last, perLength to a unit of length.
inline int32_t bucketIn(float x, double perLength, int32_t last) {
  return static_cast<int32_t>(std::min(double(x) * perLength, double(last)));
}

// The entries of a bucket compared without a branch; a fuller bucket is bisected.
constexpr int32_t kBucketWindow = 4;

// One sample about every 5 units, at least two per Bezier (NaN lengths get two); more than a
// table may hold comes out as one more than it may hold.
int32_t stepsFor(const KBezier& b) {
  const float perFive = b.estimateLength() / 5;
  if (!(perFive >= 2)) return 2;
  return perFive > float(kMaxEntries) ? kMaxEntries + 1 : static_cast<int32_t>(perFive);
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
  // The number of entries is known before the first is made: the table takes its storage
  // once, in one allocation.
  constexpr int32_t kKeptSteps = 64;
  int32_t kept[kKeptSteps];
  std::vector<int32_t> many(n > kKeptSteps ? static_cast<size_t>(n) : 0);
  int32_t* const steps = n > kKeptSteps ? many.data() : kept;
  int32_t entries = entries_.count() + 1;
  for (int32_t i = 0; i < n; ++i) {
    steps[i] = stepsFor(list.beziers().begin()[i]);
    check(steps[i] <= kMaxEntries - entries);
    entries += steps[i];
  }
  entries_.reserve(entries);
  fillLengthTable(list.beziers().begin(), steps, n, entries_.extend(entries - entries_.count()));
  buildBuckets();
}

void KBezLengthInfoList::buildBuckets() {
  bucketStart_.clear();
  // A table this small is searched as fast without them.
  constexpr int32_t kBucketsFrom = 256;
  const int32_t n = entries_.count();
  const float total = entries_.begin()[n - 1].length;
  if (!ascending_ || n < kBucketsFrom || !(total > 0 && total < std::numeric_limits<float>::infinity())) return;
  const int32_t buckets = n / 2;
  bucketsPerLength_ = buckets / double(total);
  // The first entry of each bucket that holds one, stored without a branch (the others go to
  // a spare place); then each empty bucket takes the start of the next.
  bucketStart_.assign(static_cast<size_t>(buckets) + 1, -1);
  int32_t* const start = bucketStart_.data();
  int32_t spare = 0, previous = -1;
  const KBezLengthInfo* const e = entries_.begin();
  for (int32_t k = 0; k < n; ++k) {
    const int32_t b = bucketIn(e[k].length, bucketsPerLength_, buckets - 1);
    *(b != previous ? start + b : &spare) = k;
    previous = b;
  }
  start[buckets] = n;
  for (int32_t j = buckets - 1; j >= 0; --j) start[j] = start[j] < 0 ? start[j + 1] : start[j];
}

int32_t KBezLengthInfoList::bucketOf(float x) const {
  return bucketIn(x, bucketsPerLength_, static_cast<int32_t>(bucketStart_.size()) - 2);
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
  const KBezLengthInfo* e = entries_.begin();
  if (!bucketStart_.empty()) {
    // Every entry of an earlier bucket is shorter than x, every one of a later bucket longer.
    const int32_t b = bucketOf(x);
    const int32_t first = bucketStart_[b], span = bucketStart_[b + 1] - first;
    const int32_t n = entries_.count();
    int32_t count = 0;
    if (span <= kBucketWindow) {
      // A few entries compared without a branch; those past the bucket are not counted.
      for (int32_t k = 0; k < kBucketWindow; ++k) count += (k < span) & (e[std::min(first + k, n - 1)].length <= x);
    } else {
      count = static_cast<int32_t>(std::partition_point(e + first, e + first + span, [x](const KBezLengthInfo& s) {
                                     return s.length <= x;
                                   }) - (e + first));
    }
    return first - 1 + count;
  }
  // A search without branches that fetches both halves of its next step ahead: the
  // bisection's turns defeat branch prediction and wait on memory at every step.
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
