// The fast roads of the arc-length table against the plain algorithm: locate's search, its
// shortcut on a sample's length and the walks from a hint, forwards and back, must give exactly
// the position that a bisection over every entry gives, bit for bit, the point lookup the point
// there, and a table built in one allocation must hold exactly the entries it always held.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "plugin/geometry/arc_length.h"

namespace {

// The position at x as the table's algorithm defines it: a bisection over all entries for the
// first interval it meets that holds x, then the parameter interpolated within it.
KPathPosition bisected(const KBezLengthInfoList& table, float x) {
  int32_t lo = 0, hi = table.entryCount() - 1, mid = 0;
  for (;;) {
    mid = (lo + hi) / 2;
    if (table.entryAt(mid).length <= x && x <= table.entryAt(mid + 1).length) break;
    if (x < table.entryAt(mid).length) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  const KBezLengthInfo e0 = table.entryAt(mid), e1 = table.entryAt(mid + 1);
  const float t1 = e1.bezIndex > e0.bezIndex ? 1.0f : e1.t;
  const double span = double(e1.length) - e0.length;
  if (span == 0) return {e0.bezIndex, e0.t};
  return {e0.bezIndex, static_cast<float>((double(t1) - e0.t) * (double(x) - e0.length) / span + e0.t)};
}

// A closed wobbling ring of n curves about 10 units long, with some curves whose handles are
// retracted onto one end, so that the speed nearly vanishes over part of them.
KPathList ring(int32_t n) {
  KPathList list;
  const double radius = n * 10 / (2 * M_PI);
  const auto at = [&](int32_t i) {
    const double a = 2 * M_PI * i / n, r = radius + 1.5 * std::sin(i * 0.37);
    return KPoint{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
  };
  for (int32_t i = 0; i < n; ++i) {
    const KPoint p0 = at(i), p3 = at((i + 1) % n);
    if (i % 7 == 3) {
      list.append({p0, p0, p0, p3});
    } else {
      list.append({p0, p0 + (p3 - p0) * 0.3f, p3 - (p3 - p0) * 0.3f, p3});
    }
  }
  list.setClosed(true);
  return list;
}

// Long straight curves with a thousand tiny ones between them: 2,000 entries within one unit
// of length, where a lookup cannot narrow its search by length alone.
KPathList crowded() {
  KPathList list;
  KPoint at{0, 0};
  const auto add = [&](float dx, int32_t count) {
    for (int32_t i = 0; i < count; ++i, at.x += dx) {
      list.append({at, {at.x + dx / 3, 0}, {at.x + 2 * dx / 3, 0}, {at.x + dx, 0}});
    }
  };
  add(100, 50);
  add(0.001f, 1000);
  add(100, 50);
  return list;
}

void expectSame(KPathPosition got, KPathPosition expected, float x, const char* road) {
  ASSERT_TRUE(got.bezIndex == expected.bezIndex && got.t == expected.t)
      << road << " at " << x << ": (" << got.bezIndex << ", " << got.t << ") instead of (" << expected.bezIndex
      << ", " << expected.t << ")";
}

TEST(ArcLengthLookup, EverySampleMidpointAndSeededDistanceAsTheBisectionFindsIt) {
  for (int32_t curves : {2, 3, 7, 60, 300, 5000, 0}) {
    SCOPED_TRACE(testing::Message() << curves << " curves (0: crowded)");
    const KBezLengthInfoList table(curves > 0 ? ring(curves) : crowded());
    std::vector<float> xs;
    for (int32_t k = 0; k < table.entryCount(); ++k) {
      xs.push_back(table.entryAt(k).length);
      if (k + 1 < table.entryCount()) xs.push_back((table.entryAt(k).length + table.entryAt(k + 1).length) / 2);
    }
    std::mt19937 random(static_cast<uint32_t>(curves));
    std::uniform_real_distribution<float> along(0, table.totalLength());
    for (int i = 0; i < 2000; ++i) xs.push_back(along(random));

    int32_t walking = 0, stale = table.entryCount() - 1;
    for (float x : xs) {  // in increasing order but for the seeded ones
      const KPathPosition expected = bisected(table, x);
      expectSame(table.locate(x), expected, x, "locate");
      expectSame(table.locate(x, walking), expected, x, "locate from the last lookup");
      int32_t far = static_cast<int32_t>(random() % table.entryCount());
      expectSame(table.locate(x, far), expected, x, "locate from anywhere");
      expectSame(table.locate(x, stale), expected, x, "locate from the end");
      int32_t outside = -5;
      expectSame(table.locate(x, outside), expected, x, "locate from no entry");
      // A step taken again shorter: from the lookup of a distance a little or far further on.
      for (const float further : {0.5f, 12.0f, 60.0f}) {
        int32_t ahead = walking;
        table.locate(std::min(x + further, table.totalLength()), ahead);
        expectSame(table.locate(x, ahead), expected, x, "locate from a lookup further on");
      }
    }
  }
}

TEST(ArcLengthLookup, APointIsThePointOfThePositionTheBisectionFinds) {
  for (int32_t curves : {2, 3, 7, 300, 5000}) {
    SCOPED_TRACE(testing::Message() << curves << " curves");
    KPathList list = ring(curves);
    // Every fifth curve starts a little off the end of the one before: the two curves give
    // different points on the sample between them.
    for (int32_t i = 0; i < curves; i += 5) list.bezierAt(i).p0.x += 0.01f;
    const KBezLengthInfoList table(list);
    int32_t hint = 0;
    for (int32_t k = 0; k < table.entryCount(); ++k) {
      const float sample = table.entryAt(k).length;
      const float between = k + 1 < table.entryCount() ? (sample + table.entryAt(k + 1).length) / 2 : sample;
      for (const float x : {sample, between}) {
        const KPathPosition at = bisected(table, x);
        const KPoint expected = list.pointAt(at.bezIndex, at.t);
        const KPoint got = table.pointAt(list, x, hint);
        ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected))
            << "at " << x << ": (" << got.x << ", " << got.y << ") instead of (" << expected.x << ", " << expected.y
            << ")";
      }
    }
  }
}

TEST(ArcLengthLookup, ASecondBuildWithoutClearIsSearchedByBisection) {
  KBezLengthInfoList table(ring(40));
  table.build(ring(40));
  int32_t hint = 0;
  for (int32_t k = 0; k < table.entryCount(); ++k) {
    const float x = table.entryAt(k).length;
    expectSame(table.locate(x), bisected(table, x), x, "locate");
    expectSame(table.locate(x, hint), bisected(table, x), x, "locate from a hint");
  }
}

TEST(ArcLengthLookup, ATableSizedOnceHoldsTheEntriesOfTheMidpointRule) {
  const KPathList list = ring(3000);
  const KBezLengthInfoList table(list);
  const double expected = KBezLengthInfoList::expectedEntries(list);
  ASSERT_EQ(table.entryCount(), expected);
  // Step by step, the table's entries as the midpoint rule gives them.
  float total = 0;
  int32_t k = 1;
  for (int32_t i = 0; i < list.count(); ++i) {
    const KBezier& b = list.beziers().at(i);
    const int32_t steps = std::max(2, static_cast<int32_t>(b.estimateLength() / 5));
    for (int32_t j = 1; j <= steps; ++j, ++k) {
      const float mid = (static_cast<float>(j - 1) / steps + static_cast<float>(j) / steps) * 0.5f;
      total += length(b.derivative(mid)) / steps;
      const KBezLengthInfo e = table.entryAt(k);
      ASSERT_EQ(e.length, total) << "entry " << k;
      ASSERT_EQ(e.bezIndex, j == steps && i + 1 < list.count() ? i + 1 : i) << "entry " << k;
    }
  }
}

}  // namespace
