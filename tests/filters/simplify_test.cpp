#include "plugin/filters/simplify/simplify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "tests/filters/path_fixture.h"
#include "tests/support/path_fixtures.h"

namespace {

KPathList simplified(const KPathList& in, const KPathSelectedList& sel, float error = 5) {
  return VSimplify({error, 1, -1, -1}).applyToList(in, sel);
}

// A circle of radius 100 about the origin drawn with `curves` arcs from angle 0, each curve
// the usual cubic approximation of its arc.
KPathList circleOf(int curves, bool closed) {
  KPathList path;
  const double step = 2 * std::numbers::pi / curves;
  const double handle = 100 * 4.0 / 3.0 * std::tan(step / 4);
  const auto at = [](double a, double r) { return KPoint{float(r * std::cos(a)), float(r * std::sin(a))}; };
  for (int i = 0; i < curves; ++i) {
    const double a0 = i * step, a1 = (i + 1) * step;
    const KPoint p0 = at(a0, 100), p3 = i + 1 == curves ? at(0, 100) : at(a1, 100);
    const KPoint p1 = p0 + KPoint{float(-std::sin(a0) * handle), float(std::cos(a0) * handle)};
    const KPoint p2 = p3 + KPoint{float(std::sin(a1) * handle), float(-std::cos(a1) * handle)};
    path.append({p0, p1, p2, p3});
  }
  path.setClosed(closed);
  return path;
}

const char* const kSixLines = "M 0,0 L 10,0 20,0 30,0 40,0 50,0 60,0";

TEST(Simplify, PathWithoutSelectedCurvesIsCopied) {
  const KPathList in = circleOf(8, true);
  const KPathList out = simplified(in, noSelection(in));
  EXPECT_EQ(beziersOf(out), beziersOf(in));
  EXPECT_TRUE(out.isClosed());
}

TEST(Simplify, FiveSelectedCurvesAreFittedTogether) {
  // A quarter circle cut into five arcs fits one or two curves well within the tolerance.
  KPathList quarter;
  quarter.appendList(KPathList(circleOf(20, false), 0, 4));
  const KPathList out = simplified(quarter, wholeSelection(quarter));
  EXPECT_LT(out.count(), 5);
  EXPECT_EQ(out.getBezier(0).p0, quarter.getBezier(0).p0);
  EXPECT_EQ(out.getBezier(out.count() - 1).p3, quarter.getBezier(4).p3);
  EXPECT_TRUE(isContinuous(out));
  EXPECT_LT(farthestDeparture(out, quarter), std::sqrt(5.0));
}

TEST(Simplify, SixSelectedCurvesFormTwoRunsAndTheAnchorBetweenThemSurvives) {
  const KPathList in = pathFrom(kSixLines);
  const KPathList out = simplified(in, wholeSelection(in));
  // The first five lines fit one curve; the sixth is a run of one and stays as it was.
  ASSERT_EQ(out.count(), 2);
  EXPECT_EQ(out.getBezier(0).p0, (KPoint{0, 0}));
  EXPECT_EQ(out.getBezier(0).p3, (KPoint{50, 0}));
  EXPECT_EQ(out.getBezier(1), in.getBezier(5));
}

TEST(Simplify, ClosedPathNeverFitsItsClosingCurveWithTheFirst) {
  // Eight selected arcs: runs 0–4 and 5–7, so anchors 0 and 5 both survive.
  const KPathList in = circleOf(8, true);
  const KPathList out = simplified(in, wholeSelection(in));
  EXPECT_TRUE(out.isClosed());
  EXPECT_LT(out.count(), 8);
  EXPECT_EQ(out.getBezier(0).p0, in.getBezier(0).p0);
  EXPECT_EQ(out.getBezier(out.count() - 1).p3, in.getBezier(7).p3);
  const std::vector<KPoint> anchors = anchorsOf(out);
  EXPECT_NE(std::find(anchors.begin(), anchors.end(), in.getBezier(5).p0), anchors.end());
  EXPECT_TRUE(isContinuous(out));
  EXPECT_LT(farthestDeparture(out, in), std::sqrt(5.0));
}

// A run is replaced only by a fit with fewer curves than it had; otherwise it stays exactly.
struct KeepCase {
  std::string name;
  std::string svg;
  std::vector<int32_t> states;  // empty: the whole path
  std::string expected;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.svg; }

class SimplifyKeepRule : public ::testing::TestWithParam<KeepCase> {};

TEST_P(SimplifyKeepRule, GivesTheExpectedCurves) {
  const KeepCase& c = GetParam();
  const KPathList in = pathFrom(c.svg);
  const KPathSelectedList sel =
      c.states.empty() ? wholeSelection(in) : KPathSelectedList(c.states.data(), int32_t(c.states.size()), false);
  EXPECT_EQ(beziersOf(simplified(in, sel)), beziersOf(pathFrom(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimplifyKeepRule,
    ::testing::Values(
        // A single selected curve is a run of one: no fit has fewer than one curve.
        KeepCase{"LoneCurveStays", "M 0,0 C 10,20 30,-20 40,0", {}, "M 0,0 C 10,20 30,-20 40,0"},
        // A hairpin and a staircase need as many curves as they have: the runs stay as they were.
        KeepCase{"HairpinNeedsAsManyCurves", "M 0,0 L 30,0 0,1", {}, "M 0,0 L 30,0 0,1"},
        KeepCase{"StaircaseNeedsAsManyCurves", "M 0,0 L 20,0 20,20 40,20 40,40", {}, "M 0,0 L 20,0 20,20 40,20 40,40"},
        // Only the middle curve is selected: the lines on either side are copied untouched.
        KeepCase{"UnselectedNeighboursUntouched", "M 0,0 L 10,0 C 15,5 20,5 25,0 L 35,0", {0, 1, 1, 0},
                 "M 0,0 L 10,0 C 15,5 20,5 25,0 L 35,0"},
        // A lone selected loop too small to sample gives samples that all coincide: the fit
        // has no curve at all, and the run disappears.
        KeepCase{"RunWhoseSamplesCoincideDisappears", "M 0,0 L 10,0 C 10.00002,0 10.00002,0 10,0 L 20,0",
                 {0, 1, 1, 0}, "M 0,0 L 10,0 L 20,0"}),
    [](const ::testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

TEST(Simplify, LargerErrorKeepsFewerCurves) {
  const KPathList wavy = pathFrom("M 0,0 C 5,8 10,8 15,0 C 20,-8 25,-8 30,0 C 35,8 40,8 45,0 C 50,-8 55,-8 60,0 "
                                  "C 65,8 70,8 75,0");
  const int32_t fine = simplified(wavy, wholeSelection(wavy), 1).count();
  const int32_t coarse = simplified(wavy, wholeSelection(wavy), 25).count();
  EXPECT_LE(coarse, fine);
  EXPECT_LT(coarse, wavy.count());
}

}  // namespace
