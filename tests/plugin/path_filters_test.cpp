// Reverse Path and Straighten on small paths of the document, run from the menu of the host
// with the plug-in loaded: open, closed and partly selected paths, one-anchor paths, degree 0
// and 1, and a path whose zero-length piece is dropped on reading.
#include <gtest/gtest.h>

#include <vector>

#include "tests/plugin/plugin_fixture.h"

namespace tarquel::e2e {
namespace {

struct ReverseCase {
  const char* name;
  const char* path;
  const char* once;
  const char* twice;
};

void PrintTo(const ReverseCase& c, std::ostream* os) { *os << c.name; }

class ReversePath : public ::testing::TestWithParam<ReverseCase> {
 protected:
  void SetUp() override { t.load(); }
  Tarquel t;
};

TEST_P(ReversePath, RunsThePathTheOtherWayAndTwiceBack) {
  const ReverseCase& c = GetParam();
  const HostArt path = t.addPath(c.path);
  const HostFilter reverse = t.filter("Tarquel reverse path");
  ASSERT_EQ(t.host.runFilter(reverse), kNoErr);
  EXPECT_EQ(t.text(path), c.once);
  ASSERT_EQ(t.host.runFilter(reverse), kNoErr);
  EXPECT_EQ(t.text(path), c.twice);
  EXPECT_TRUE(t.front.shown.size() == 1) << "only the start-up notice";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ReversePath,
    ::testing::Values(
        ReverseCase{"TwoAnchors", "M 0,0 C 1,2 3,4 5,0", "M 5,0 C 3,4 1,2 0,0", "M 0,0 C 1,2 3,4 5,0"},
        ReverseCase{"Open", "M 0,0 C 1,2 3,2 4,0 L 8,0", "M 8,0 L 4,0 C 3,2 1,2 0,0", "M 0,0 C 1,2 3,2 4,0 L 8,0"},
        // A closed path keeps its first anchor and runs the others backwards.
        ReverseCase{"Closed", "M 0,0 C 0,5 5,10 10,10 L 10,0 C 7,-2 3,-2 0,0 Z",
                    "M 0,0 C 3,-2 7,-2 10,0 L 10,10 C 5,10 0,5 0,0 Z",
                    "M 0,0 C 0,5 5,10 10,10 L 10,0 C 7,-2 3,-2 0,0 Z"},
        ReverseCase{"ClosedByALine", "M 0,0 L 10,0 L 10,10 Z", "M 0,0 L 10,10 L 10,0 L 0,0 Z",
                    "M 0,0 L 10,0 L 10,10 L 0,0 Z"},
        // The zero-length piece between the two anchors at 4,0 is dropped on reading.
        ReverseCase{"RepeatedAnchor", "M 0,0 C 1,2 3,2 4,0 L 4,0 L 8,0", "M 8,0 L 4,0 C 3,2 1,2 0,0",
                    "M 0,0 C 1,2 3,2 4,0 L 8,0"},
        ReverseCase{"OneAnchor", "M 3,3", "M 3,3", "M 3,3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReversePathUntouched, APathThatReadsAsNoCurveIsNotWritten) {
  Tarquel t;
  t.load();
  const HostArt single = t.addPath("M 3,3");
  const HostArt point = t.addPath("M 3,3 L 3,3");
  t.document().clearChangedMarks();
  ASSERT_EQ(t.host.runFilter(t.filter("Tarquel reverse path")), kNoErr);
  EXPECT_FALSE(t.art(single).changed);
  EXPECT_FALSE(t.art(point).changed);
  EXPECT_EQ(t.art(point).segments.size(), 2u);
}

struct StraightenCase {
  const char* name;
  const char* path;
  std::vector<int16_t> states;  // empty: the path selected as a whole
  float degree;
  const char* expected;
};

void PrintTo(const StraightenCase& c, std::ostream* os) { *os << c.name; }

class Straighten : public ::testing::TestWithParam<StraightenCase> {
 protected:
  void SetUp() override { t.load(); }
  Tarquel t;
};

TEST_P(Straighten, StraightensTheSelectedCurvesOnly) {
  const StraightenCase& c = GetParam();
  const HostFilter straighten = t.filter("Tarquel straighten");
  t.createBlock(straighten);
  t.setBlockValue(straighten, kStraightenRecord, c.degree);
  const HostArt path = t.addPath(c.path, c.states.empty());
  if (!c.states.empty()) t.setStates(path, c.states);
  t.document().clearChangedMarks();
  ASSERT_EQ(t.host.runFilter(straighten), kNoErr);
  EXPECT_EQ(t.text(path), c.expected);
  EXPECT_EQ(t.art(path).changed, t.art(path).segments.size() > 1) << "every path with a curve is written back";
  EXPECT_TRUE(t.front.shown.empty());
}

constexpr const char* kFiveAnchors = "M 0,0 C 0,3 5,3 5,0 C 5,-3 10,-3 10,0 C 10,3 15,3 15,0 C 15,-3 20,-3 20,0";

INSTANTIATE_TEST_SUITE_P(
    Paths, Straighten,
    ::testing::Values(
        StraightenCase{"DegreeOne", "M 0,0 C 0,4 10,4 10,5 C 10,-4 20,-4 20,0", {}, 1, "M 0,0 L 10,5 L 20,0"},
        StraightenCase{"DegreeZero", "M 0,0 C 0,4 10,4 10,5 C 10,-4 20,-4 20,0", {}, 0,
                       "M 0,0 C 0,4 10,4 10,5 C 10,-4 20,-4 20,0"},
        // Half way: each handle turned half way to the chord and halved.
        StraightenCase{"HalfWay", "M 0,0 C 0,4 10,4 10,0", {}, 0.5f, "M 0,0 C 1.4142,1.4142 8.5858,1.4142 10,0"},
        StraightenCase{"AnchorsTwoAndThree", kFiveAnchors, {0, 0, 1, 1, 0}, 1,
                       "M 0,0 C 0,3 5,3 5,0 C 5,-3 10,-3 10,0 L 15,0 C 15,-3 20,-3 20,0"},
        StraightenCase{"HandlesBetweenAnchorsTwoAndThree", kFiveAnchors, {0, 0, 3, 2, 0}, 1,
                       "M 0,0 C 0,3 5,3 5,0 C 5,-3 10,-3 10,0 L 15,0 C 15,-3 20,-3 20,0"},
        StraightenCase{"NoCurveBetweenSelectedHandles", kFiveAnchors, {0, 0, 2, 3, 0}, 1, kFiveAnchors},
        StraightenCase{"Closed", "M 0,0 C 0,5 5,10 10,10 C 12,6 12,4 10,0 C 7,-2 3,-2 0,0 Z", {}, 1,
                       "M 0,0 L 10,10 L 10,0 L 0,0 Z"},
        // Anchors 2 and 0 selected: only the closing curve joins two selected anchors.
        StraightenCase{"ClosingCurveOnly", "M 0,0 C 0,5 5,10 10,10 C 12,6 12,4 10,0 C 7,-2 3,-2 0,0 Z",
                       {1, 0, 1}, 1, "M 0,0 C 0,5 5,10 10,10 C 12,6 12,4 10,0 L 0,0 Z"},
        StraightenCase{"OneAnchor", "M 3,3", {}, 1, "M 3,3"},
        // The zero-length piece between the anchors at 10,0 is dropped on reading; the curve
        // between anchors 2 and 3 is still the one judged by their states.
        StraightenCase{"AfterADroppedPiece", "M 0,0 C 2,3 8,3 10,0 L 10,0 C 12,3 18,3 20,0 C 22,-3 28,-3 30,0",
                       {0, 0, 1, 1, 0}, 1, "M 0,0 C 2,3 8,3 10,0 L 20,0 C 22,-3 28,-3 30,0"},
        StraightenCase{"AfterADroppedPieceLastCurve",
                       "M 0,0 C 2,3 8,3 10,0 L 10,0 C 12,3 18,3 20,0 C 22,-3 28,-3 30,0", {0, 0, 0, 1, 1}, 1,
                       "M 0,0 C 2,3 8,3 10,0 C 12,3 18,3 20,0 L 30,0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarquel::e2e
