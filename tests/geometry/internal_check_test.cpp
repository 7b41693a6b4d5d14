/*
 * Calls geometry functions with arguments they must refuse and expects KError 1010 from each.
 * geometryFailures returns a table of named lambdas, and the suite makes one test of every row, so
 * a call runs only inside its own test and not while the table is built. Row names become test
 * names and must therefore be unique and free of spaces.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "plugin/geometry/arc_length.h"
#include "plugin/geometry/curve_fitter.h"
#include "tests/geometry/expect_failure.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
// The ends differ by about 0.000005 in each coordinate: not equal, yet within the tolerance, so a
// check for exactly equal ends would miss this line.
const KLine kDegenerate(1, 1, 1.000005f, 0.999995f);
const KBezier kCurve{{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Two straight Beziers, 20 and 15 long, so the total is about 35 and the valid Bezier indices are
// 0 and 1.
KBezLengthInfoList tableOfTwo() {
  KPathList list;
  list.append({{0, 0}, {0, 0}, {20, 0}, {20, 0}});
  list.append({{20, 0}, {25, 0}, {30, 0}, {35, 0}});
  return KBezLengthInfoList(list);
}

std::vector<FailureCase> geometryFailures() {
  return {
      {"LinePointAtOnADegenerateLine", [] { kDegenerate.pointAt(0.5f); }},
      {"LineProjectOnADegenerateLine", [] { kDegenerate.project({3, 3}); }},
      {"LineDistanceToOnADegenerateLine", [] { kDegenerate.distanceTo({3, 3}); }},
      {"LineUnitNormalOfADegenerateLine", [] { kDegenerate.unitNormal(); }},
      {"LineReflectPointInADegenerateLine",
       [] {
         // reflectPoint changes its argument in place, so it needs a variable.
         KPoint p{2, 2};
         kDegenerate.reflectPoint(p);
       }},
      {"LineReflectVectorInADegenerateLine",
       [] {
         KPoint v{2, 2};
         kDegenerate.reflectVector(v);
       }},
      {"SplitBelowZero", [] { kCurve.split(-0.001f); }},
      {"SplitAboveOne", [] { kCurve.split(1.001f); }},
      {"SplitAtNaN", [] { kCurve.split(kNaN); }},
      {"IntersectWithADegenerateLine", [] { kCurve.intersectLine(kDegenerate); }},
      {"BuildOfAnEmptyList",
       [] {
         KBezLengthInfoList table;
         table.build(KPathList());
       }},
      {"BuildOfMoreThanTenMillionEntries",
       [] {
         KPathList list;
         // A single Bezier 60 million units long is enough to pass the limit.
         list.append({{0, 0}, {0, 0}, {6e7f, 0}, {6e7f, 0}});
         KBezLengthInfoList table(list);
       }},
      {"LocateOnAnEmptyTable", [] { KBezLengthInfoList().locate(0); }},
      {"LocateBelowZero", [] { tableOfTwo().locate(-0.001f); }},
      {"LocateBeyondTheTotal", [] {
         const KBezLengthInfoList t = tableOfTwo();
         // About 35.0035 against 35, a gap well above float rounding.
         t.locate(t.totalLength() * 1.0001f);
       }},
      {"LocateNaN", [] { tableOfTwo().locate(kNaN); }},
      {"TotalLengthOfAnEmptyTable", [] { KBezLengthInfoList().totalLength(); }},
      {"LastBezIndexOfAnEmptyTable", [] { KBezLengthInfoList().lastBezIndex(); }},
      {"EntryAtMinusOne", [] { tableOfTwo().entryAt(-1); }},
      {"EntryAtTheCount", [] {
         const KBezLengthInfoList t = tableOfTwo();
         t.entryAt(t.entryCount());
       }},
      {"StartOfBezierMinusOne", [] { tableOfTwo().startOfBezier(-1); }},
      {"StartOfBezierPastTheLast", [] { tableOfTwo().startOfBezier(2); }},
      {"LengthOfBezierMinusOne", [] { tableOfTwo().lengthOfBezier(-1); }},
      {"LengthOfBezierPastTheLast", [] { tableOfTwo().lengthOfBezier(2); }},
      {"FitterOfNoPoints",
       [] {
         // The pointer is valid here, so the count of 0 alone has to cause the failure.
         const KPoint p{0, 0};
         KCurveFitter fitter(0, &p, 1);
       }},
      {"FitterOfAMissingArray", [] { KCurveFitter fitter(3, nullptr, 1); }},
  };
}

class GeometryInternalCheck : public testing::TestWithParam<FailureCase> {};

TEST_P(GeometryInternalCheck, Throws1010) { EXPECT_TRUE(failsInternalCheck(GetParam().call)); }

INSTANTIATE_TEST_SUITE_P(Failures, GeometryInternalCheck, testing::ValuesIn(geometryFailures()), failureCaseName);

}  // namespace
