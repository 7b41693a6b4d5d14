// KBezLengthInfoList: samples of the cumulative arc length along a path list, about one every
// 5 units and at least two per Bezier, with a lookup from a distance to (Bezier, t).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plugin/paths/path_list.h"

struct KBezLengthInfo {
  int32_t bezIndex;  // the Bezier of the path list
  float t;           // parameter on that Bezier
  float length;      // arc length from the start of the path to this point
};
static_assert(sizeof(KBezLengthInfo) == 12);

// A position on a path list.
struct KPathPosition {
  int32_t bezIndex;
  float t;
};

// Four entries of a table side by side: their lengths, which every lookup compares, then their
// positions. A run is 48 bytes, so every line of memory that a table spans holds lengths: a
// lookup that compares all of a small table's lengths has the lines of its positions coming in
// with them.
struct KLengthRun {
  static constexpr int32_t kEntries = 4;
  float length[kEntries];
  KPathPosition position[kEntries];
};
static_assert(sizeof(KLengthRun) == 48);

class KBezLengthInfoList {
 public:
  KBezLengthInfoList() = default;
  explicit KBezLengthInfoList(const KPathList& list) { build(list); }
  KBezLengthInfoList(const KBezLengthInfoList&) = delete;
  KBezLengthInfoList& operator=(const KBezLengthInfoList&) = delete;
  virtual ~KBezLengthInfoList() { std::free(runs_); }

  // Frees the entries; the table is empty again.
  void clear() {
    std::free(runs_);
    runs_ = nullptr;
    count_ = 0;
    bucketStart_.clear();
    ascending_ = true;
  }
  // Appends the samples of the list: first (0, 0, 0); the last sample of every Bezier but the
  // last is stored as the start marker (i + 1, 0, L) of the next; the last is (n − 1, 1, total).
  // Throws 1010 for an empty list.
  void build(const KPathList& list);

  // The entries a table built from the list will hold: one, plus for each Bezier one per 5
  // units of its estimated length and at least two. Infinite or NaN when a length is not
  // finite. For bounding work before a table is built.
  static double expectedEntries(const KPathList& list);

  int32_t entryCount() const { return count_; }
  // Throws 1010 for an empty table.
  float totalLength() const;
  // Throws 1010 unless 0 <= i < entryCount.
  KBezLengthInfo entryAt(int32_t i) const {
    check(i >= 0 && i < count_);
    const KPathPosition p = positionAt(i);
    return {p.bezIndex, p.t, lengthAt(i)};
  }
  int32_t lastBezIndex() const;
  // The first entry of Bezier a; throws 1010 unless 0 <= a <= lastBezIndex.
  KBezLengthInfo startOfBezier(int32_t a) const;
  // Arc length of Bezier a; throws 1010 unless 0 <= a <= lastBezIndex.
  float lengthOfBezier(int32_t a) const;
  // The position at arc length x. At a Bezier boundary either (i, 1) or (i + 1, 0) may come
  // out. Throws 1010 unless the table has two entries and 0 <= x <= totalLength.
  KPathPosition locate(float x) const;
  // The same position, found from the interval of a lookup before, which `hint` holds and
  // is updated to: lookups that move a few entries at a time (a walk along the path, and a
  // step taken again shorter) take as many steps instead of a search. Any hint is allowed; 0
  // is a good start.
  KPathPosition locate(float x, int32_t& hint) const;
  // The point of the list (the one the table was built from) at arc length x, exactly as
  // list.pointAt gives it at locate(x, hint), found from the hint likewise. Where two curves
  // meet bit for bit on a sample it needs no search to tell which of them locate takes.
  KPoint pointAt(const KPathList& list, float x, int32_t& hint) const;

 private:
  // Entry k's length and position, for 0 <= k < entryCount.
  float lengthAt(int32_t k) const {
    const auto u = static_cast<uint32_t>(k);
    return runs_[u / KLengthRun::kEntries].length[u % KLengthRun::kEntries];
  }
  KPathPosition positionAt(int32_t k) const {
    const auto u = static_cast<uint32_t>(k);
    return runs_[u / KLengthRun::kEntries].position[u % KLengthRun::kEntries];
  }
  // Makes room for `more` entries after those there are, in a new block of storage that takes
  // them over; returns the first new one's index.
  int32_t extend(int32_t more);
  // The index of the interval that holds x, as the bisection over the entries finds it.
  int32_t bisect(float x) const;
  // The last entry of an ascending table whose length is at most x, for 0 <= x; the same for
  // a table of more than a few lines.
  int32_t lastAtMost(float x) const;
  int32_t lastAtMostInLarge(float x) const;
  // The buckets of a large ascending table (bucketStart_), made once it is built.
  void buildBuckets();
  // The bucket of length x, for 0 <= x.
  int32_t bucketOf(float x) const;
  // The same, walked to from the hint as locate(x, hint) describes, the hint updated to it;
  // -1 when the table is not ascending. Throws as locate does.
  int32_t lastAtMostFrom(float x, int32_t& hint) const;
  // Whether x is the length of entry k and of no other, k being the last entry at most x.
  bool onSampleAlone(float x, int32_t k) const;
  // The interval the bisection would take for x, given the last entry k whose length is at
  // most x (-1 when the table is not ascending).
  int32_t intervalAt(float x, int32_t k) const;
  // The same when x is not strictly inside interval k.
  int32_t intervalAtOrAround(float x, int32_t k) const;
  // The position at x in interval i.
  KPathPosition positionIn(int32_t i, float x) const;

  // The entries in runs of four, in one block of storage; the lanes of the last run past the
  // last entry have NaN lengths, which no comparison counts.
  KLengthRun* runs_ = nullptr;
  int32_t count_ = 0;
  // No entry is shorter than the one before it (false after a second build without clear).
  bool ascending_ = true;
  // For a large ascending table, where its entries lie by length: the lengths 0 … total cut
  // into buckets of equal width, one for about every two entries, and for bucket j the first
  // entry whose bucket is j or later (bucketStart_[j]; j = bucket count gives the entry count).
  // Which bucket a length falls in never decreases with the length, so the last entry at most
  // x lies in x's bucket or is the one before it: a lookup looks at a few entries instead of
  // bisecting the whole table.
  std::vector<int32_t> bucketStart_;
  double bucketsPerLength_ = 0;
};
