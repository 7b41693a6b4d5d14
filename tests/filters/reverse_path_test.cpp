/*
 * Checks path reversal by building lists from SVG strings or an empty list, passing them through
 * applyToList and comparing the curves that come back. Reversal must turn round both the order of
 * the curves and the four points within each one. The closed flag is checked separately, because a
 * vector of curves doesn't carry it.
 */
#include "plugin/filters/reverse_path/reverse_path.h"

#include <gtest/gtest.h>

#include "tests/filters/path_fixture.h"
#include "tests/support/path_fixtures.h"

namespace {

TEST(ReversePath, OpenPathRunsFromItsOldEndWithHandlesExchanged) {
  const KPathList in = pathFrom("M 0,0 C 1,1 2,1 3,0 C 4,-1 5,-2 6,0 L 9,0");
  const KPathList out = VReversePath().applyToList(in);
  EXPECT_FALSE(out.isClosed());
  // The line's handles sit on its own anchors, so after reversal they still coincide with the
  // ends, now 9,0 first.
  EXPECT_EQ(beziersOf(out), (std::vector<KBezier>{{{9, 0}, {9, 0}, {6, 0}, {6, 0}},
                                                  {{6, 0}, {5, -2}, {4, -1}, {3, 0}},
                                                  {{3, 0}, {2, 1}, {1, 1}, {0, 0}}}));
}

TEST(ReversePath, TwoAnchorPathBecomesOneReversedCurve) {
  const KPathList out = VReversePath().applyToList(pathFrom("M 0,0 C 1,2 3,4 5,6"));
  EXPECT_EQ(beziersOf(out), (std::vector<KBezier>{{{5, 6}, {3, 4}, {1, 2}, {0, 0}}}));
}

TEST(ReversePath, ClosedPathKeepsItsFirstAnchorAndRunsTheOtherWay) {
  // Anchors A0 (0,0), A1 (10,0), A2 (10,10), A3 (0,10): reversed A0, A3, A2, A1.
  const KPathList in = pathFrom("M 0,0 C 3,-1 7,-1 10,0 L 10,10 C 7,11 3,11 0,10 Z");
  const KPathList out = VReversePath().applyToList(in);
  EXPECT_TRUE(out.isClosed());
  EXPECT_EQ(anchorsOf(out), (std::vector<KPoint>{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  // With four curves, output curve i is input curve 3 − i run backwards: curve 1 comes from input
  // curve 2, and curve 3 from input curve 0.
  EXPECT_EQ(out.getBezier(1), (KBezier{{0, 10}, {3, 11}, {7, 11}, {10, 10}}));
  EXPECT_EQ(out.getBezier(3), (KBezier{{10, 0}, {7, -1}, {3, -1}, {0, 0}}));
}

TEST(ReversePath, PathWithoutCurvesStaysEmpty) {
  // A one-anchor path reads as an empty list; the host step then leaves the object alone.
  const KPathList out = VReversePath().applyToList(KPathList());
  EXPECT_EQ(out.count(), 0);
}

TEST(ReversePath, TwiceGivesThePathBack) {
  for (const char* svg : {"M 0,0 C 1,1 2,1 3,0 L 5,5 C 6,6 7,4 8,3", "M 0,0 C 3,-1 7,-1 10,0 L 10,10 L 0,10 Z"}) {
    const KPathList in = pathFrom(svg);
    const VReversePath filter;
    const KPathList twice = filter.applyToList(filter.applyToList(in));
    // Exact equality holds because reversal only reorders points and computes no new coordinates.
    EXPECT_EQ(beziersOf(twice), beziersOf(in)) << svg;
    EXPECT_EQ(twice.isClosed(), in.isClosed()) << svg;
  }
}

}  // namespace
