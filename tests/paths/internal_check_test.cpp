/*
 * Calls KArray and KPathList with indices, parameters and states they must refuse, and expects
 * every call to fail an internal check. pathFailures() lists the cases as named lambdas, and the
 * parameterised suite runs each as a test of its own through failsInternalCheck. Each lambda
 * builds its own objects, so no case depends on another or on their order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "plugin/paths/karray.h"
#include "plugin/paths/path_list.h"
#include "tests/geometry/expect_failure.h"

namespace {

// The valid indices are 0 to 2, so -1 and 3 are the nearest wrong ones on either side.
KArray<int32_t> threeInts() {
  KArray<int32_t> a;
  for (int32_t i = 0; i < 3; ++i) a.append(i);
  return a;
}

// Three Beziers from (0, 0) to (3, 0) along the x axis, closed.
KPathList threePieces() {
  KPathList list;
  // Piece i runs from (i, 0) to (i + 1, 0), so each starts where the one before it ends.
  for (int i = 0; i < 3; ++i) list.append({{float(i), 0}, {float(i), 1}, {float(i) + 1, 1}, {float(i) + 1, 0}});
  list.setClosed(true);
  return list;
}

// To add a case, add a row: a name and a call that must fail. Indices are tried at -1 and at the
// count, and curve parameters just outside 0 to 1.
std::vector<FailureCase> pathFailures() {
  return {
      {"ArrayAtMinusOne", [] { threeInts().at(-1); }},
      {"ArrayAtTheCount", [] { threeInts().at(3); }},
      {"ArrayAtOnAnEmptyArray", [] { KArray<int32_t>().at(0); }},
      {"ArraySetPastTheCount", [] { threeInts().set(3, 7); }},
      {"ArrayRemoveAtMinusOne", [] { threeInts().removeAt(-1); }},
      {"ArrayRemoveAtTheCount", [] { threeInts().removeAt(3); }},
      {"ArrayRemoveAtOnAnEmptyArray", [] { KArray<int32_t>().removeAt(0); }},
      {"GetBezierMinusOne", [] { threePieces().getBezier(-1); }},
      {"GetBezierAtTheCount", [] { threePieces().getBezier(3); }},
      {"BezierAtTheCount", [] { threePieces().bezierAt(3); }},
      {"PointAtAnInvalidIndex", [] { threePieces().pointAt(3, 0.5f); }},
      {"PointAtBelowZero", [] { threePieces().pointAt(0, -0.01f); }},
      {"PointAtAboveOne", [] { threePieces().pointAt(0, 1.01f); }},
      {"PointAndTangentAtAnInvalidIndex",
       [] {
         KPoint p, t;
         threePieces().pointAndTangentAt(-1, 0.5f, p, t);
       }},
      {"PointAndTangentAtAboveOne",
       [] {
         KPoint p, t;
         threePieces().pointAndTangentAt(0, 1.5f, p, t);
       }},
      {"FindCornerMinusOne", [] { threePieces().findCorner(-1); }},
      {"FindCornerAtTheCount", [] { threePieces().findCorner(3); }},
      {"FindCornerOnAnEmptyList", [] { KPathList().findCorner(0); }},
      {"ScaleAllOfAnEmptyList", [] { KPathList().scaleAll(2); }},
      {"NormaliseToWidthOfAnEmptyList", [] { KPathList().normaliseToWidth(10); }},
      {"NormaliseToWidthNotStartingOnTheYAxis",
       [] {
         // The path starts at x = 0.5, while normalising needs a start at x = 0.
         KPathList list;
         list.append({{0.5f, 0}, {1, 1}, {2, 1}, {2, 0}});
         list.normaliseToWidth(10);
       }},
      {"NormaliseToWidthEndingAtAnotherHeight",
       [] {
         // The start is at x = 0 as required, but the end lies 0.00002 above it, which already
         // counts as another height.
         KPathList list;
         list.append({{0, 0}, {1, 1}, {2, 1}, {2, 0.00002f}});
         list.normaliseToWidth(10);
       }},
      {"CopyRangeFromMinusOne", [] { KPathList(threePieces(), -1, 1); }},
      {"CopyRangeFromTheCount", [] { KPathList(threePieces(), 3, 1); }},
      {"CopyRangeToTheCount", [] { KPathList(threePieces(), 0, 3); }},
      {"CopyRangeOfAnEmptyList", [] { KPathList(KPathList(), 0, 0); }},
      {"AssignOpenToANonEmptyList",
       [] {
         // The target must be empty before an assignment: its one Bezier is what makes this call
         // fail, not the source.
         KPathListC target;
         target.append({{0, 0}, {1, 1}, {2, 1}, {3, 0}});
         target.assignOpen(threePieces());
       }},
      {"AssignClosedToANonEmptyList",
       [] {
         KPathListR target;
         target.append({{0, 0}, {1, 1}, {2, 1}, {3, 0}});
         target.assignClosed(threePieces());
       }},
  };
}

class PathInternalCheck : public testing::TestWithParam<FailureCase> {};

TEST_P(PathInternalCheck, Throws1010) { EXPECT_TRUE(failsInternalCheck(GetParam().call)); }

// gtest wants test names that are unique and free of spaces and punctuation, so the row names keep
// to letters.
INSTANTIATE_TEST_SUITE_P(Failures, PathInternalCheck, testing::ValuesIn(pathFailures()), failureCaseName);

}  // namespace
