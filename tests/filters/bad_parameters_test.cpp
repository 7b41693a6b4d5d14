// Records that no dialog produces but an edited action can carry: each is refused with
// kBadParameterCode before any work (kTooMuchWorkCode where it would sample without end), or,
// where harmless, runs to a finite result.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "plugin/filters/roughen/roughen.h"
#include "plugin/filters/simplify/simplify.h"
#include "plugin/filters/smooth/smooth.h"
#include "plugin/filters/straighten/straighten.h"
#include "plugin/geometry/check.h"
#include "tests/filters/path_fixture.h"
#include "tests/geometry/expect_failure.h"
#include "tests/support/path_fixtures.h"

namespace {

// Puts the straighten, simplify, smooth and roughen filters to parameter records and paths at or
// past the edge of what they handle. Small builders fill a record around the odd value, helpers
// build the filter from it and mostly apply it to a path, and each case wraps such a call in a
// function that runs only inside the test body. Refused and TooLarge hand that function to
// throwsCode and differ in the code they expect, while an Accepted case returns its path, which is
// then sampled for finite coordinates.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The curves meet smoothly at (80, 0): the handles on either side run along (20, -40) and (10,
// -20), the same direction.
const char* const kPath = "M 0,0 C 20,40 60,40 80,0 C 90,-20 100,-20 100,0";
const char* const kClosedPath = "M 0,0 C 20,40 60,40 80,0 C 90,-20 100,-20 100,0 L 50,-50 Z";

// Only the first field varies in these three builders; the others stay fixed, so a refusal can be
// put down to the value under test.
StraightenParams straighten(float degree) { return {degree, 1, -1, -1}; }
SimplifyParams simplify(float error) { return {error, 1, -1, -1}; }
SmoothParams smooth(float radius) { return {radius, 1, -1, -1}; }
// Starts from the default record, so the fields not set here keep values the filter normally runs
// with.
RoughenParams roughen(float size, float detail, float angleOffset = 90, int32_t angleType = kAngleFixed) {
  RoughenParams p = kDefaultRoughenParams;
  p.size = size;
  p.detail = detail;
  p.angleOffset = angleOffset;
  p.angleType = angleType;
  return p;
}

// Builds a new list on each call. As a default argument below it is a temporary that lives until
// the helper's call has finished, so binding it to a const reference is sound.
KPathList onePath(const char* svg = kPath) { return pathFrom(svg); }

// The call is stored, not made, when the parameter lists are built: an exception thrown there
// would escape throwsCode and no test would see it.
struct Case {
  std::string name;
  std::function<void()> run;
};

// Google Test finds this overload by argument-dependent lookup and shows the name in its messages;
// the std::function has nothing readable to print.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The name becomes part of the test's name, so within one instantiation each must be unique and
// hold only letters, digits and underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class Refused : public ::testing::TestWithParam<Case> {};

TEST_P(Refused, WithTheBadParameterCode) { EXPECT_TRUE(throwsCode(kBadParameterCode, GetParam().run)); }

class TooLarge : public ::testing::TestWithParam<Case> {};

TEST_P(TooLarge, WithTheTooMuchWorkCode) { EXPECT_TRUE(throwsCode(kTooMuchWorkCode, GetParam().run)); }

// No path is involved: the constructor itself has to throw.
void straightenWith(float degree) { VStraighten filter(straighten(degree)); }
// Construction and application are one expression, so a case passes whichever of the two throws.
// The path can be replaced for cases where its length or a NaN coordinate is what matters.
void simplifyWith(float error, const KPathList& path = onePath()) {
  VSimplify(simplify(error)).applyToList(path, wholeSelection(path));
}
void smoothWith(float radius, const KPathList& path = onePath()) {
  VSmooth(smooth(radius)).applyToList(path, wholeSelection(path));
}
// The centre (0, 0) and radius 0 are placeholders: the cases that come through here use the Fixed
// or Tangent angle type, not the Centre one.
void roughenWith(const RoughenParams& params, const KPathList& path = onePath()) {
  VPolarNoise(params).applyToList(path, wholeSelection(path), {0, 0}, 0);
}

// NaN has its own cases because each ordered comparison with it is false: a check written as
// "below 0 or above 1" would let it through. The finite values mark the limits from outside, such
// as -0.01 and 1.01 around the range 0 to 1. For the roughen size, 2e6 is refused here while 1e6
// and -200 are accepted below, so the sign alone is no reason to refuse.
INSTANTIATE_TEST_SUITE_P(
    Records, Refused,
    ::testing::Values(
        Case{"StraightenNaN", [] { straightenWith(kNaN); }},
        Case{"StraightenInfinite", [] { straightenWith(kInf); }},
        Case{"StraightenBelowZero", [] { straightenWith(-0.01f); }},
        Case{"StraightenAboveOne", [] { straightenWith(1.01f); }},
        Case{"SimplifyErrorZero", [] { simplifyWith(0); }},
        Case{"SimplifyErrorNegative", [] { simplifyWith(-5); }},
        Case{"SimplifyErrorNaN", [] { simplifyWith(kNaN); }},
        Case{"SimplifyErrorInfinite", [] { simplifyWith(kInf); }},
        Case{"SmoothRadiusNegative", [] { smoothWith(-0.5f); }},
        Case{"SmoothRadiusNaN", [] { smoothWith(kNaN); }},
        Case{"SmoothRadiusInfinite", [] { smoothWith(kInf); }},
        Case{"RoughenDetailZero", [] { roughenWith(roughen(100, 0)); }},
        Case{"RoughenDetailNegative", [] { roughenWith(roughen(100, -3)); }},
        Case{"RoughenDetailNaN", [] { roughenWith(roughen(100, kNaN)); }},
        Case{"RoughenDetailInfinite", [] { roughenWith(roughen(100, kInf)); }},
        Case{"RoughenSizeNaN", [] { roughenWith(roughen(kNaN, 3)); }},
        Case{"RoughenSizeInfinite", [] { roughenWith(roughen(-kInf, 3)); }},
        Case{"RoughenSizeBeyondAMillion", [] { roughenWith(roughen(2e6f, 3)); }},
        Case{"RoughenAngleNaN", [] { roughenWith(roughen(100, 3, kNaN)); }},
        Case{"RoughenAngleInfinite", [] { roughenWith(roughen(100, 3, kInf, kAngleTangent)); }}),
    caseName);

// Parameters that are valid numbers but would make a path take billions of samples, and paths
// that cannot be counted: refused before the first sample.
INSTANTIATE_TEST_SUITE_P(
    Work, TooLarge,
    ::testing::Values(
        Case{"SimplifyTinyError", [] { simplifyWith(1e-9f); }},
        Case{"SimplifySmallestError", [] { simplifyWith(std::numeric_limits<float>::denorm_min()); }},
        Case{"SimplifyNaNCoordinate", [] { simplifyWith(5, pathFrom("M 0,0 C 1,1 2,nan 3,0")); }},
        Case{"SmoothPathOfAMillionMillionUnits", [] { smoothWith(10, pathFrom("M 0,0 L 1e12,0")); }},
        Case{"SmoothNaNCoordinate", [] { smoothWith(10, pathFrom("M 0,0 C 1,1 2,nan 3,0")); }},
        Case{"RoughenTinyDetail", [] { roughenWith(roughen(100, 1e-4f)); }},
        Case{"RoughenSmallestDetail", [] { roughenWith(roughen(100, std::numeric_limits<float>::denorm_min())); }},
        // Few grid lines, but a billion cells from the origin: beyond the noise lattice.
        Case{"RoughenFarFromTheOrigin", [] { roughenWith(roughen(100, 1e-3f), pathFrom("M 1e6,0 L 1e6,0.002")); }},
        Case{"RoughenNaNCoordinate", [] { roughenWith(roughen(100, 3), pathFrom("M 0,0 C 1,1 2,nan 3,0")); }},
        // Far finer than the dialog offers on a long path: within the limit of a path, but ten
        // times what the dialog's finest sampling would take.
        Case{"SimplifyErrorBelowTheDialogsOnALongPath", [] { simplifyWith(0.1f, pathFrom("M 0,0 L 10000,0")); }},
        Case{"RoughenDetailBelowTheDialogsOnALongPath",
             [] { roughenWith(roughen(100, 0.05f), pathFrom("M 0,0 L 10000,0")); }}),
    caseName);

// Values a dialog does not offer but that do no harm: they run to a finite path.
class Accepted : public ::testing::TestWithParam<std::pair<std::string, std::function<KPathList()>>> {};

TEST_P(Accepted, GivesAFinitePath) {
  const KPathList out = GetParam().second();
  // Without this an empty result would pass, as the loop below would have nothing to check.
  EXPECT_GT(out.count(), 0);
  for (KPoint p : sampled(out, 4)) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// Leaves one curve out so that the filter works on a partial selection, next to a curve it must
// not smooth. With kPath only curve 0 stays selected; with kClosedPath the selection carries on
// past the closing point. The path needs at least two anchors, because states[1] is written
// unconditionally.
KPathList smoothPartly(float radius, const char* svg) {
  const KPathList path = pathFrom(svg);
  std::vector<int32_t> states(size_t(anchorCount(path)), 1);
  states[1] = 2;  // curve 1 not selected
  return VSmooth(smooth(radius)).applyToList(path, KPathSelectedList(states.data(), int32_t(states.size()), path.isClosed()));
}

// The centre lies halfway between the path's smallest and largest x, 0 and 100, and the reference
// radius is not zero.
KPathList roughenWhole(const RoughenParams& params) {
  const KPathList path = onePath(kClosedPath);
  return VPolarNoise(params).applyToList(path, wholeSelection(path), {50, 0}, 60);
}

// The huge values probe overflow in float arithmetic, whose largest value is about 3.4e38: 1e30
// squared or 3e38 doubled would already be infinite. A roughen detail of 1e30 puts the next grid
// lines far beyond the path, leaving only those through the origin. The smallest int32_t is an
// angle type outside the three modes, and one that cannot be negated without overflow.
INSTANTIATE_TEST_SUITE_P(
    Harmless, Accepted,
    ::testing::Values(
        std::pair<std::string, std::function<KPathList()>>{
            "SmoothHugeRadiusClosed",
            [] { return VSmooth(smooth(1e30f)).applyToList(onePath(kClosedPath), wholeSelection(onePath(kClosedPath))); }},
        std::pair<std::string, std::function<KPathList()>>{"SmoothHugeRadiusClosedPartly",
                                                           [] { return smoothPartly(1e30f, kClosedPath); }},
        std::pair<std::string, std::function<KPathList()>>{"SmoothHugeRadiusOpenPartly",
                                                           [] { return smoothPartly(3e38f, kPath); }},
        std::pair<std::string, std::function<KPathList()>>{
            "SimplifyHugeError", [] { return VSimplify(simplify(1e30f)).applyToList(onePath(), wholeSelection(onePath())); }},
        // Finer than the dialog offers on a small path: little work all the same.
        std::pair<std::string, std::function<KPathList()>>{
            "SimplifySmallErrorOnASmallPath",
            [] { return VSimplify(simplify(0.1f)).applyToList(onePath(), wholeSelection(onePath())); }},
        std::pair<std::string, std::function<KPathList()>>{"RoughenFineDetailOnASmallPath",
                                                           [] { return roughenWhole(roughen(100, 0.1f)); }},
        std::pair<std::string, std::function<KPathList()>>{"RoughenHugeDetail", [] { return roughenWhole(roughen(100, 1e30f)); }},
        std::pair<std::string, std::function<KPathList()>>{"RoughenHugeAngle",
                                                           [] { return roughenWhole(roughen(100, 3, 1e30f)); }},
        std::pair<std::string, std::function<KPathList()>>{"RoughenNegativeSize", [] { return roughenWhole(roughen(-200, 3)); }},
        std::pair<std::string, std::function<KPathList()>>{"RoughenLargestSize",
                                                           [] { return roughenWhole(roughen(1e6f, 3, 90, kAngleTangent)); }},
        std::pair<std::string, std::function<KPathList()>>{
            "RoughenCentreOddAngleType", [] { return roughenWhole(roughen(100, 3, 90, std::numeric_limits<int32_t>::min())); }}),
    [](const auto& info) { return info.param.first; });

}  // namespace
