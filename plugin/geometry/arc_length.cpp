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

// A table of at most this many entries is searched by counting its lengths at most x: all of
// it lies in a dozen lines of memory.
constexpr int32_t kCountedUpTo = 64;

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
  if (count_ > 0) ascending_ = false;
  // The number of entries is known before the first is made: the table takes its storage
  // once, in one allocation.
  constexpr int32_t kKeptSteps = 64;
  int32_t kept[kKeptSteps];
  std::vector<int32_t> many(n > kKeptSteps ? static_cast<size_t>(n) : 0);
  int32_t* const steps = n > kKeptSteps ? many.data() : kept;
  int32_t entries = count_ + 1;
  for (int32_t i = 0; i < n; ++i) {
    steps[i] = stepsFor(list.beziers().begin()[i]);
    check(steps[i] <= kMaxEntries - entries);
    entries += steps[i];
  }
  const int32_t first = extend(entries - count_);
  fillLengthTable(list.beziers().begin(), steps, n, runs_, first);
  buildBuckets();
}

int32_t KBezLengthInfoList::extend(int32_t more) {
  constexpr int32_t kRun = KLengthRun::kEntries;
  const int32_t old = count_, count = old + more;
  const size_t runs = static_cast<size_t>((count + kRun - 1) / kRun);
  auto* const fresh = static_cast<KLengthRun*>(std::malloc(sizeof(KLengthRun) * runs));
  if (fresh == nullptr) throw std::bad_alloc();
  if (old > 0) std::memcpy(fresh, runs_, sizeof(KLengthRun) * static_cast<size_t>((old + kRun - 1) / kRun));
  for (int32_t k = count; k < static_cast<int32_t>(runs) * kRun; ++k) {
    fresh[k / kRun].length[k % kRun] = std::numeric_limits<float>::quiet_NaN();
    fresh[k / kRun].position[k % kRun] = {0, 0};
  }
  std::free(runs_);
  runs_ = fresh;
  count_ = count;
  return old;
}

void KBezLengthInfoList::buildBuckets() {
  bucketStart_.clear();
  // A table this small is searched as fast without them.
  constexpr int32_t kBucketsFrom = 256;
  const int32_t n = count_;
  const float total = lengthAt(n - 1);
  if (!ascending_ || n < kBucketsFrom || !(total > 0 && total < std::numeric_limits<float>::infinity())) return;
  const int32_t buckets = n / 2;
  bucketsPerLength_ = buckets / double(total);
  // The first entry of each bucket that holds one, stored without a branch (the others go to
  // a spare place); then each empty bucket takes the start of the next.
  bucketStart_.assign(static_cast<size_t>(buckets) + 1, -1);
  int32_t* const start = bucketStart_.data();
  int32_t spare = 0, previous = -1;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t b = bucketIn(lengthAt(k), bucketsPerLength_, buckets - 1);
    *(b != previous ? start + b : &spare) = k;
    previous = b;
  }
  start[buckets] = n;
  for (int32_t j = buckets - 1; j >= 0; --j) start[j] = start[j] < 0 ? start[j + 1] : start[j];
}

int32_t KBezLengthInfoList::bucketOf(float x) const {
  return bucketIn(x, bucketsPerLength_, static_cast<int32_t>(bucketStart_.size()) - 2);
}

float KBezLengthInfoList::totalLength() const {
  check(count_ > 0);
  return lengthAt(count_ - 1);
}

int32_t KBezLengthInfoList::lastBezIndex() const {
  check(count_ > 0);
  return positionAt(count_ - 1).bezIndex;
}

KBezLengthInfo KBezLengthInfoList::startOfBezier(int32_t a) const {
  check(a >= 0 && a <= lastBezIndex());
  for (int32_t k = 0; k < count_; ++k) {
    if (positionAt(k).bezIndex == a) return entryAt(k);
  }
  throwCode(kInternalCheckFailure);
}

float KBezLengthInfoList::lengthOfBezier(int32_t a) const {
  const float end = a == lastBezIndex() ? totalLength() : startOfBezier(a + 1).length;
  return end - startOfBezier(a).length;
}

int32_t KBezLengthInfoList::bisect(float x) const {
  int32_t lo = 0, hi = count_ - 1;
  for (;;) {
    check(hi > lo);
    const int32_t mid = (lo + hi) / 2;
    if (lengthAt(mid) <= x && x <= lengthAt(mid + 1)) return mid;
    if (x < lengthAt(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
}

// Inline in the lookups of this file, as the few steps that follow it.
inline int32_t KBezLengthInfoList::lastAtMost(float x) const {
  const int32_t n = count_;
  if (n > kCountedUpTo) return lastAtMostInLarge(x);
  // The lengths at most x are counted, all of them without a branch: the table's few lines of
  // memory, and with them its positions, are fetched at once instead of one after another as a
  // search's turns need them.
  constexpr int32_t kRun = KLengthRun::kEntries;
  int32_t lanes[kRun] = {};
  for (const KLengthRun *run = runs_, *end = runs_ + (n + kRun - 1) / kRun; run < end; ++run) {
    for (int32_t k = 0; k < kRun; ++k) lanes[k] += run->length[k] <= x;
  }
  return lanes[0] + lanes[1] + lanes[2] + lanes[3] - 1;
}

int32_t KBezLengthInfoList::lastAtMostInLarge(float x) const {
  const int32_t n = count_;
  if (!bucketStart_.empty()) {
    // Every entry of an earlier bucket is shorter than x, every one of a later bucket longer.
    const int32_t b = bucketOf(x);
    const int32_t first = bucketStart_[b], span = bucketStart_[b + 1] - first;
    if (span <= kBucketWindow) {
      // A few entries compared without a branch; those past the bucket are not counted.
      int32_t count = 0;
      for (int32_t k = 0; k < kBucketWindow; ++k) count += (k < span) & (lengthAt(std::min(first + k, n - 1)) <= x);
      return first - 1 + count;
    }
    // The first entry of the bucket longer than x, bisected for.
    int32_t lo = first, hi = first + span;
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (lengthAt(mid) <= x) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo - 1;
  }
  // A search without branches that fetches both halves of its next step ahead: the
  // bisection's turns defeat branch prediction and wait on memory at every step.
  int32_t base = 0;
  for (int32_t m = n; m > 1;) {
    const int32_t half = m / 2;
    __builtin_prefetch(runs_ + (base + half / 2) / KLengthRun::kEntries);
    __builtin_prefetch(runs_ + (base + half + half / 2) / KLengthRun::kEntries);
    base = lengthAt(base + half) <= x ? base + half : base;
    m -= half;
  }
  return base;
}

bool KBezLengthInfoList::onSampleAlone(float x, int32_t k) const {
  const int32_t n = count_;
  return k >= 0 && lengthAt(k) == x && (k == 0 || lengthAt(k - 1) < x) && (k == n - 1 || lengthAt(k + 1) > x);
}

inline int32_t KBezLengthInfoList::intervalAt(float x, int32_t k) const {
  // x strictly inside an interval of an ascending table: no other interval holds it, so that
  // is the one the bisection finds. On a sample, or in any other table, the bisection decides
  // which of the intervals that hold x is taken.
  return k >= 0 && k + 1 < count_ && lengthAt(k) < x ? k : intervalAtOrAround(x, k);
}

int32_t KBezLengthInfoList::intervalAtOrAround(float x, int32_t k) const {
  const int32_t n = count_;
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

inline KPathPosition KBezLengthInfoList::positionIn(int32_t i, float x) const {
  const KPathPosition p0 = positionAt(i), p1 = positionAt(i + 1);
  const float l0 = lengthAt(i), l1 = lengthAt(i + 1);
  const float t0 = p0.t;
  const float t1 = p1.bezIndex > p0.bezIndex ? 1.0f : p1.t;
  const double span = double(l1) - l0;
  // A sample interval of zero length (the speed vanished over it) stays at its start.
  if (span == 0) return {p0.bezIndex, t0};
  return {p0.bezIndex, static_cast<float>((double(t1) - t0) * (double(x) - l0) / span + t0)};
}

KPathPosition KBezLengthInfoList::locate(float x) const {
  check(count_ >= 2 && x >= 0 && x <= lengthAt(count_ - 1));
  return positionIn(intervalAt(x, ascending_ ? lastAtMost(x) : -1), x);
}

int32_t KBezLengthInfoList::lastAtMostFrom(float x, int32_t& hint) const {
  check(count_ >= 2);
  check(x >= 0 && x <= totalLength());
  if (!ascending_) return -1;
  // The last entry at most x, as lastAtMost finds it: walked to from the hint when that lies
  // at most a few entries before or after it (a step taken again shorter looks back), searched
  // for otherwise.
  constexpr int32_t kMostSteps = 8;
  const int32_t n = count_;
  int32_t k = hint;
  if (k >= 0 && k < n && lengthAt(k) <= x) {
    const int32_t stop = std::min(n - 1, k + kMostSteps);
    while (k < stop && lengthAt(k + 1) <= x) ++k;
    if (k == stop && k < n - 1 && lengthAt(k + 1) <= x) k = lastAtMost(x);
  } else if (k > 0 && k < n) {
    // Entry 0 is 0, at most x: the walk back ends at the first entry at most x.
    const int32_t stop = std::max(0, k - kMostSteps);
    while (k > stop && !(lengthAt(k) <= x)) --k;
    if (!(lengthAt(k) <= x)) k = lastAtMost(x);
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
  if (k > 0 && k < count_ - 1 && onSampleAlone(x, k)) {
    const KPathPosition before = positionIn(k - 1, x), after = positionIn(k, x);
    const KPoint a = list.pointAt(before.bezIndex, before.t), b = list.pointAt(after.bezIndex, after.t);
    if (std::memcmp(&a, &b, sizeof a) == 0) return a;
  }
  const KPathPosition at = positionIn(intervalAt(x, k), x);
  return list.pointAt(at.bezIndex, at.t);
}
