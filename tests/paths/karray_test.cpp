/*
 * Checks how KArray grows, shrinks and keeps its elements in order. A full array doubles its
 * capacity below 10000 and adds 10000 from there on; a removal halves it when fewer than a third
 * of the places are used and the capacity is above 10. Most arrays are filled with their own
 * indices, so a lost or misplaced element shows as a wrong number.
 */
#include "plugin/paths/karray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugin/geometry/bezier.h"

namespace {

KArray<int32_t> filled(int32_t n) {
  KArray<int32_t> a;
  for (int32_t i = 0; i < n; ++i) a.append(i);
  return a;
}

TEST(KArray, StartsEmptyAndReleasesToEmpty) {
  KArray<KBezier> a;
  EXPECT_EQ(a.count(), 0);
  EXPECT_EQ(a.capacity(), 0);
  EXPECT_EQ(a.begin(), nullptr);
  a.append({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  EXPECT_EQ(a.at(0), (KBezier{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
  a.release();
  EXPECT_EQ(a.count(), 0);
  EXPECT_EQ(a.capacity(), 0);
  EXPECT_EQ(a.begin(), nullptr);
  // A released array can be used again like a new one.
  a.append({});
  EXPECT_EQ(a.count(), 1);
}

TEST(KArray, GrowsByDoublingThenByTenThousand) {
  EXPECT_EQ(KArray<int32_t>::grownCapacity(0), 8);
  EXPECT_EQ(KArray<int32_t>::grownCapacity(8), 16);
  // 9999 is still doubled. At 10000 both rules give 20000, and 16384 becomes 16384 + 10000 =
  // 26384.
  EXPECT_EQ(KArray<int32_t>::grownCapacity(9999), 19998);
  EXPECT_EQ(KArray<int32_t>::grownCapacity(10000), 20000);
  EXPECT_EQ(KArray<int32_t>::grownCapacity(16384), 26384);

  // Appending 30000 elements passes through these capacities and keeps every element.
  const std::vector<int32_t> expected{8,    16,   32,   64,    128,   256,   512,  1024,
                                      2048, 4096, 8192, 16384, 26384, 36384};
  std::vector<int32_t> seen;
  KArray<int32_t> a;
  for (int32_t i = 0; i < 30000; ++i) {
    a.append(i);
    // Notes a capacity only when it changes, so seen lists each step of growth once.
    if (seen.empty() || seen.back() != a.capacity()) seen.push_back(a.capacity());
  }
  EXPECT_EQ(seen, expected);
  for (int32_t i = 0; i < 30000; ++i) ASSERT_EQ(a.at(i), i);

  KArray<int32_t> nine = filled(8);
  EXPECT_EQ(nine.capacity(), 8);
  nine.append(8);
  EXPECT_EQ(nine.capacity(), 16);
}

TEST(KArray, AReservedSizeIsTakenOnceAndGrowthGoesOnByTheRulesBeyondIt) {
  KArray<int32_t> a = filled(5);
  // The capacity becomes exactly 30000, not the next step of the growth rule. Once that is full,
  // one more element adds 10000.
  a.reserve(30000);
  ASSERT_EQ(a.capacity(), 30000);
  for (int32_t i = 5; i < 30000; ++i) a.append(i);
  EXPECT_EQ(a.capacity(), 30000);
  for (int32_t i = 0; i < 30000; ++i) ASSERT_EQ(a.at(i), i);
  a.reserve(10);  // already room for more
  EXPECT_EQ(a.capacity(), 30000);
  a.append(30000);
  EXPECT_EQ(a.capacity(), 40000);
}

TEST(KArray, AppendingItsOwnElementAcrossGrowth) {
  KArray<KBezier> a;
  for (int i = 0; i < 8; ++i) a.append({{float(i), 0}, {1, 1}, {2, 2}, {3, 3}});
  // The array must be full here, so that the next append has to grow it while its argument comes
  // from the array itself.
  ASSERT_EQ(a.count(), a.capacity());
  a.append(a.at(5));
  EXPECT_EQ(a.at(8), a.at(5));
}

TEST(KArray, ShrinksWhenLessThanAThirdFullAndLargerThanTen) {
  // Growing to 16385 elements gives capacity 26384; halving from there passes 25, 12 and 6.
  KArray<int32_t> a = filled(16385);
  ASSERT_EQ(a.capacity(), 26384);
  while (a.capacity() > 12) a.removeAt(a.count() - 1);
  while (a.count() > 3) a.removeAt(a.count() - 1);
  ASSERT_EQ(a.capacity(), 12);
  // Three elements are fewer than 12 / 3 = 4, so this removal halves the capacity to 6. It also
  // takes out a middle element, so moving and closing the gap are checked together.
  a.removeAt(1);
  EXPECT_EQ(a.capacity(), 6);
  EXPECT_EQ(a.count(), 2);
  EXPECT_EQ(a.at(0), 0);
  EXPECT_EQ(a.at(1), 2);

  // From 16384 the halving reaches 8, which never shrinks however empty.
  KArray<int32_t> b = filled(9000);
  while (b.capacity() > 8) b.removeAt(b.count() - 1);
  while (b.count() > 0) {
    b.removeAt(0);
    ASSERT_EQ(b.capacity(), 8);
  }
}

TEST(KArray, EveryRemovalFollowsTheShrinkRule) {
  KArray<int32_t> a = filled(40000);
  while (a.count() > 0) {
    const int32_t count = a.count(), capacity = a.capacity();
    // The rule looks at the count before the removal and divides in whole numbers. At capacity
    // 46384 the limit is 15461, so removing from count 15460 is the first to halve it, to 23192.
    const int32_t expected = count < capacity / 3 && capacity > 10 ? capacity / 2 : capacity;
    a.removeAt(count - 1);
    ASSERT_EQ(a.capacity(), expected) << "removing from count " << count;
    if (count > 1) {
      ASSERT_EQ(a.at(count - 2), count - 2);
    }
  }
}

TEST(KArray, RemoveAtAndSetKeepTheOrder) {
  KArray<int32_t> a = filled(6);
  a.removeAt(2);
  // The array is now 0 1 3 4 5, so index 4 is the value 5.
  a.removeAt(4);
  a.set(0, 42);
  ASSERT_EQ(a.count(), 4);
  const int32_t expected[] = {42, 1, 3, 4};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(a.at(i), expected[i]);
}

}  // namespace
