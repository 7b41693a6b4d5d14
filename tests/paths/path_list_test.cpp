/*
 * Checks the operations of KPathList: appending, searching for corners, reversing, repeating,
 * copying ranges, transforming and assigning. Small lists are built from known Beziers, changed,
 * and compared through beziersOf with the expected sequence. The closed flag is no part of that
 * sequence, so tests that care about it check it separately. Apart from the random chains, the
 * coordinates are written out, so results can be followed by hand.
 */
#include "plugin/paths/path_list.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// An open chain through the points: each Bezier takes three more (two handles and its end).
KPathList chain(const std::vector<KPoint>& points) {
  KPathList list;
  // Neighbours share a point, so n Beziers need 3n + 1 points: 7 points give two, starting at
  // points 0 and 3. Points left over at the end are ignored.
  for (size_t i = 0; i + 3 < points.size(); i += 3) list.append({points[i], points[i + 1], points[i + 2], points[i + 3]});
  return list;
}

// A straight Bezier from a to b with handles at thirds.
KBezier line(KPoint a, KPoint b) { return {a, a + (b - a) * (1.0f / 3), a + (b - a) * (2.0f / 3), b}; }

// Returns a copy, so it can serve as a record of the list before a later change.
std::vector<KBezier> beziersOf(const KPathList& list) { return {list.beziers().begin(), list.beziers().end()}; }

// Takes its argument by value because reverse() works in place; the shared constants stay as they
// are.
KBezier reversed(KBezier b) {
  b.reverse();
  return b;
}

// kFirst ends at (3, 0), where kSecond starts, so the two form a connected path.
const KBezier kFirst = line({0, 0}, {3, 0});
const KBezier kSecond{{3, 0}, {4, 1}, {5, 1}, {6, 3}};

TEST(PathList, AppendDropsPointSizedBeziers) {
  KPathList list;
  // No point is more than 0.000009 from the first along either axis, so the Bezier is dropped. The
  // next one reaches 0.00002 and is kept.
  list.append({{1, 1}, {1.000009f, 1}, {1, 0.999991f}, {1.000009f, 1.000009f}});
  EXPECT_EQ(list.count(), 0);
  list.append({{1, 1}, {1, 1}, {1, 1}, {1, 1.00002f}});
  EXPECT_EQ(list.count(), 1);
  list.append({{1, 1}, {4, 4}, {1, 1}, {1, 1}});  // a handle out makes it a curve
  EXPECT_EQ(list.count(), 2);
  EXPECT_FALSE(list.isClosed());
}

TEST(PathList, AppendListCopiesBeziersButNotTheClosedFlag) {
  KPathList source;
  source.append(kFirst);
  source.append(kSecond);
  source.setClosed(true);
  KPathList target;
  target.appendList(source);
  EXPECT_EQ(beziersOf(target), beziersOf(source));
  EXPECT_FALSE(target.isClosed());

  // A list appended to itself is doubled, not read while it grows.
  KPathList twice;
  for (int i = 0; i < 8; ++i) twice.append(line({float(i), 0}, {float(i + 1), 0}));
  twice.appendList(twice);
  ASSERT_EQ(twice.count(), 16);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(twice.getBezier(i + 8), twice.getBezier(i));
}

TEST(PathList, PointsTangentsAndStraightness) {
  KPathList list;
  list.append(kSecond);
  // Parameter 1 gives the end point and 0 the start. The tangent is the plain derivative, not
  // scaled to unit length.
  EXPECT_EQ(list.pointAt(0, 1), kSecond.p3);
  KPoint p, tangent;
  list.pointAndTangentAt(0, 0, p, tangent);
  EXPECT_EQ(p, kSecond.p0);
  EXPECT_EQ(tangent, kSecond.derivative(0));
  EXPECT_FALSE(list.isSingleStraight());

  KPathList straight;
  straight.append(kFirst);
  EXPECT_TRUE(straight.isSingleStraight());
  // The two pieces lie on one line, yet the answer turns false: the list must hold exactly one
  // Bezier.
  straight.append(line({3, 0}, {6, 0}));
  EXPECT_FALSE(straight.isSingleStraight());
}

TEST(PathList, FindCornerEndsTheSmoothRun) {
  // Five straight pieces along the x axis join smoothly.
  KPathList smooth;
  for (int i = 0; i < 5; ++i) smooth.append(line({float(i), 0}, {float(i + 1), 0}));
  // With no corner on the way, the search gives the last index and reports that it reached the
  // end.
  const KCornerSearch all = smooth.findCorner(0);
  EXPECT_EQ(all.index, 4);
  EXPECT_TRUE(all.reachedEnd);

  // A right angle between Beziers 1 and 2, and another between 3 and 4.
  const KPathList cornered = [] {
    KPathList list;
    list.append(line({0, 0}, {1, 0}));
    list.append(line({1, 0}, {2, 0}));
    list.append(line({2, 0}, {2, 1}));
    list.append(line({2, 1}, {2, 2}));
    list.append(line({2, 2}, {3, 2}));
    return list;
  }();
  // The index is that of the last Bezier before the corner, so the next run starts at index + 1,
  // as the search from 2 does.
  const KCornerSearch first = cornered.findCorner(0);
  EXPECT_EQ(first.index, 1);
  EXPECT_FALSE(first.reachedEnd);
  const KCornerSearch second = cornered.findCorner(2);
  EXPECT_EQ(second.index, 3);
  EXPECT_FALSE(second.reachedEnd);
  // A search from the last Bezier has no join left to test and returns that Bezier itself.
  const KCornerSearch last = cornered.findCorner(4);
  EXPECT_EQ(last.index, 4);
  EXPECT_TRUE(last.reachedEnd);
}

TEST(PathList, ReverseSwapsAndReversesEveryBezier) {
  const KBezier third{{6, 3}, {7, 5}, {9, 5}, {9, 0}};
  KPathList list;
  list.append(kFirst);
  list.append(kSecond);
  list.append(third);
  list.setClosed(true);
  list.reverse();
  // Both the order of the Beziers and the points inside each are turned round, so the path stays
  // connected, now from (9, 0) to (0, 0).
  const std::vector<KBezier> expected{reversed(third), reversed(kSecond), reversed(kFirst)};
  EXPECT_EQ(beziersOf(list), expected);
  EXPECT_TRUE(list.isClosed());
}

TEST(PathList, AppendReversedLeavesWhatAppendListAndReverseLeave) {
  KPathList source;
  source.append(kFirst);
  source.append(kSecond);
  // Near a point: not point-sized as it is, though it would be judged so reversed.
  source.append({{6, 3}, {6.000008f, 3}, {6.000016f, 3}, {6.000008f, 3}});
  source.append({{6.000008f, 3}, {7, 5}, {9, 5}, {9, 0}});
  // Writing through bezierAt gets round the check in append, which would have dropped this Bezier.
  source.bezierAt(1) = {{3, 0}, {3, 0}, {3, 0}, {3, 0}};  // point-sized, as an edit may leave it
  KPathList expected;
  expected.appendList(source);
  expected.reverse();
  KPathList list;
  list.append(kFirst);
  // The size has to be judged before a Bezier is reversed. The one near a point reaches 0.000016
  // from its first point, but only 0.000008 from its last, so a check after reversing would drop
  // it.
  list.appendReversed(source);
  // kFirst and three of the source's four Beziers: only the one edited down to a point is left
  // out.
  ASSERT_EQ(list.count(), 4);
  EXPECT_EQ(list.getBezier(0), kFirst);
  const std::vector<KBezier> appended(list.beziers().begin() + 1, list.beziers().end());
  EXPECT_EQ(appended, beziersOf(expected));
  EXPECT_FALSE(list.isClosed());
}

TEST(PathList, ReversingTwiceGivesTheListBack) {
  // The fixed seed gives the same lists on every run, so a failure can be repeated.
  std::mt19937 rng(2718);
  std::uniform_real_distribution<float> coord(-50, 50);
  std::uniform_int_distribution<int> size(1, 20);
  for (int n = 0; n < 200; ++n) {
    // One to 20 Beziers, hence 4 to 61 points.
    std::vector<KPoint> points(3 * size(rng) + 1);
    for (KPoint& p : points) p = {coord(rng), coord(rng)};
    KPathList list = chain(points);
    const std::vector<KBezier> original = beziersOf(list);
    list.reverse();
    ASSERT_EQ(list.getBezier(0).p0, points.back());
    // Joins must match exactly: reversing only swaps points, so no rounding can come in.
    for (int i = 1; i < list.count(); ++i) ASSERT_EQ(list.getBezier(i).p0, list.getBezier(i - 1).p3);
    list.reverse();
    ASSERT_EQ(beziersOf(list), original) << "list of " << original.size();
  }
}

TEST(PathList, RepeatTracesAnOpenPathBackAndForth) {
  KPathList two;
  two.append(kFirst);
  two.append(kSecond);

  KPathList three;
  three.appendList(two);
  // The argument is the total number of passes, not the number added. Every second pass runs
  // backwards, so that each starts where the last one ended.
  three.repeat(3);
  const std::vector<KBezier> forwardBackForward{kFirst,         kSecond, reversed(kSecond),
                                                reversed(kFirst), kFirst,  kSecond};
  EXPECT_EQ(beziersOf(three), forwardBackForward);
  EXPECT_FALSE(three.isClosed());

  KPathList twice;
  twice.appendList(two);
  twice.repeat(2);
  const std::vector<KBezier> forwardBack{kFirst, kSecond, reversed(kSecond), reversed(kFirst)};
  EXPECT_EQ(beziersOf(twice), forwardBack);
  // After an even number of passes the path is back at its start, so it becomes closed; after
  // three it ends at the far end and stays open.
  EXPECT_TRUE(twice.isClosed());

  KPathList once;
  once.appendList(two);
  once.repeat(1);
  EXPECT_EQ(beziersOf(once), beziersOf(two));
  EXPECT_FALSE(once.isClosed());

  // A closed path is repeated forwards and stays closed.
  KPathList ring;
  ring.append(line({0, 0}, {1, 0}));
  ring.append(line({1, 0}, {0, 1}));
  ring.append(line({0, 1}, {0, 0}));
  ring.setClosed(true);
  const std::vector<KBezier> lap = beziersOf(ring);
  ring.repeat(2);
  ASSERT_EQ(ring.count(), 6);
  // Each lap has three Beziers, so Bezier i of the result is Bezier i % 3 of the first lap.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ring.getBezier(i), lap[i % 3]);
  EXPECT_TRUE(ring.isClosed());
}

TEST(PathList, CopyRangeWrapsPastTheEnd) {
  KPathList five;
  for (int i = 0; i < 5; ++i) five.append(line({float(i), 0}, {float(i + 1), float(i)}));
  five.setClosed(true);

  // Both ends are included: from 3 to 1 in a list of five takes 3, 4, 0 and 1. The copy is open
  // although its source is closed.
  const KPathList wrapped(five, 3, 1);
  const std::vector<KBezier> expected{five.getBezier(3), five.getBezier(4), five.getBezier(0), five.getBezier(1)};
  EXPECT_EQ(beziersOf(wrapped), expected);
  EXPECT_FALSE(wrapped.isClosed());

  const KPathList middle(five, 1, 3);
  const std::vector<KBezier> inner{five.getBezier(1), five.getBezier(2), five.getBezier(3)};
  EXPECT_EQ(beziersOf(middle), inner);

  // Equal ends give that one Bezier, not a whole lap.
  const KPathList single(five, 2, 2);
  EXPECT_EQ(single.count(), 1);
}

TEST(PathList, NormaliseToWidthStretchesOnlyX) {
  KPathList shape;
  shape.append({{0, 0}, {0.5f, 1}, {1, 1}, {1.5f, 0.5f}});
  shape.append({{1.5f, 0.5f}, {1.75f, 0.25f}, {2, -1}, {2, 0}});
  // The shape is 2 wide, so each x is multiplied by 5, as 1.75 becomes 8.75, and each y stays. It
  // starts at x = 0 and ends at its starting height, as the call requires.
  shape.normaliseToWidth(10);
  EXPECT_EQ(shape.getBezier(0), (KBezier{{0, 0}, {2.5f, 1}, {5, 1}, {7.5f, 0.5f}}));
  EXPECT_EQ(shape.getBezier(1), (KBezier{{7.5f, 0.5f}, {8.75f, 0.25f}, {10, -1}, {10, 0}}));
}

TEST(PathList, TranslateRotateAndScaleEveryPoint) {
  KPathList list;
  list.append(kSecond);
  list.translate(1, -2);
  EXPECT_EQ(list.getBezier(0), (KBezier{{4, -2}, {5, -1}, {6, -1}, {7, 1}}));
  // The last two arguments are the sine and the cosine. An offset (dx, dy) from the centre becomes
  // (-dy, dx): (5, -1) lies at (1, 1) from it and moves to (-1, 1), that is (3, -1).
  list.rotateAll(4, -2, 1, 0);  // a quarter turn counter-clockwise about the start
  EXPECT_EQ(list.getBezier(0), (KBezier{{4, -2}, {3, -1}, {3, 0}, {1, 1}}));
  // Scaling is about the origin, not the start of the path, so the start moves too, from (4, -2)
  // to (8, -4).
  list.scaleAll(2);
  EXPECT_EQ(list.getBezier(0), (KBezier{{8, -4}, {6, -2}, {6, 0}, {2, 2}}));
}

TEST(PathList, AssignOpenAndClosedCopies) {
  KPathList source;
  source.append(kFirst);
  source.append(kSecond);

  KPathListC open;
  // Set beforehand so that assignOpen has a flag to clear; on a new list the check below would
  // prove nothing.
  open.setClosed(true);
  open.assignOpen(source);
  EXPECT_FALSE(open.isClosed());
  EXPECT_EQ(beziersOf(open), beziersOf(source));

  KPathListR closed;
  // The source is open here, so the closed flag comes from the call and not from the source.
  closed.assignClosed(source);
  EXPECT_TRUE(closed.isClosed());
  EXPECT_EQ(beziersOf(closed), beziersOf(source));
}

}  // namespace
