// Path data read into document anchors: every command, implicit repeats, number forms,
// subpaths, the handles that quadratics, smooth curves and arcs produce, and how the drawing
// numbers its nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

using testing::Point;
using testing::anchorsOf;
using testing::pathSubpaths;
using testing::pointNear;
using testing::pointsNear;

struct AnchorCase {
  const char* d;
  std::vector<std::vector<Point>> anchors;  // per subpath, document coordinates (y negated)
  std::vector<bool> closed;
};

void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.d; }

class AnchorsOfPathData : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorsOfPathData, GiveTheExpectedAnchors) {
  const AnchorCase& c = GetParam();
  const std::vector<Subpath> subpaths = pathSubpaths(c.d);
  ASSERT_EQ(subpaths.size(), c.anchors.size()) << c.d;
  for (size_t i = 0; i < subpaths.size(); ++i) {
    EXPECT_TRUE(pointsNear(anchorsOf(subpaths[i]), c.anchors[i])) << c.d << ", subpath " << i;
    EXPECT_EQ(subpaths[i].closed, c.closed[i]) << c.d << ", subpath " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AnchorsOfPathData,
    ::testing::Values(
        AnchorCase{"M 1 2 L 3 4", {{{1, -2}, {3, -4}}}, {false}},
        AnchorCase{"m 1 2 l 3 4", {{{1, -2}, {4, -6}}}, {false}},
        AnchorCase{"M 1 2 H 5 V 7 h 1 v 1", {{{1, -2}, {5, -2}, {5, -7}, {6, -7}, {6, -8}}}, {false}},
        AnchorCase{"M 0 0 C 1 1 2 1 3 0 c 1 -1 2 -1 3 0", {{{0, 0}, {3, 0}, {6, 0}}}, {false}},
        AnchorCase{"M 0 0 S 2 1 3 0 s 2 -1 3 0", {{{0, 0}, {3, 0}, {6, 0}}}, {false}},
        AnchorCase{"M 0 0 Q 1 1 2 0 q 1 -1 2 0 T 6 0 t 2 0", {{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}}}, {false}},
        // Implicit repeats: pairs after a moveto are linetos, relative after a relative one.
        AnchorCase{"M 0 0 10 0 10 10", {{{0, 0}, {10, 0}, {10, -10}}}, {false}},
        AnchorCase{"m 1 1 2 2 3 3", {{{1, -1}, {3, -3}, {6, -6}}}, {false}},
        AnchorCase{"M 0 0 L 1 0 2 0 3 0", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, {false}},
        AnchorCase{"M0 0C1 1 2 1 3 0 4 -1 5 -1 6 0", {{{0, 0}, {3, 0}, {6, 0}}}, {false}},
        // Number forms: exponents, leading points, signs as separators, commas.
        AnchorCase{"M.5.5L1e1-1e-1", {{{0.5, -0.5}, {10, 0.1}}}, {false}},
        AnchorCase{"M-1-2L+3,4", {{{-1, 2}, {3, -4}}}, {false}},
        AnchorCase{"M 1.5e+1 2E1 l 1. 2.", {{{15, -20}, {16, -22}}}, {false}},
        AnchorCase{"M1,2,3,4", {{{1, -2}, {3, -4}}}, {false}},
        AnchorCase{"  \n\tM 1 2\r\nL 3 4  ", {{{1, -2}, {3, -4}}}, {false}},
        AnchorCase{"", {}, {}},
        // Closing: the return to the start is one anchor, whether drawn, nearly drawn or implied.
        AnchorCase{"M 0 0 L 10 0 L 10 10 Z", {{{0, 0}, {10, 0}, {10, -10}}}, {true}},
        AnchorCase{"M 0 0 L 10 0 L 10 10 L 0 0 z", {{{0, 0}, {10, 0}, {10, -10}}}, {true}},
        AnchorCase{"m 0 0 l 10 0 l 0 10 l -10 -10.000001 z", {{{0, 0}, {10, 0}, {10, -10}}}, {true}},
        // After Z the next command starts a new subpath at the old start, relative to it.
        AnchorCase{"M 1 1 L 10 1 L 10 10 Z l 5 0", {{{1, -1}, {10, -1}, {10, -10}}, {{1, -1}, {6, -1}}}, {true, false}},
        AnchorCase{"M 0 0 L 10 0 L 10 10 z m 5 5 l 1 0", {{{0, 0}, {10, 0}, {10, -10}}, {{5, -5}, {6, -5}}}, {true, false}},
        AnchorCase{"M 0 0 L 1 0 M 5 5 L 6 5 M 9 9 L 9 8", {{{0, 0}, {1, 0}}, {{5, -5}, {6, -5}}, {{9, -9}, {9, -8}}}, {false, false, false}},
        // A lone moveto draws nothing; a closed loop of one curve keeps both ends.
        AnchorCase{"M 0 0 M 10 10 L 20 20", {{{10, -10}, {20, -20}}}, {false}},
        AnchorCase{"M 0 0 Z M 3 3", {}, {}},
        AnchorCase{"M 0 0 C 10 0 10 10 0 0 Z", {{{0, 0}, {0, 0}}}, {true}}));

// Arcs: radius correction, flags, rotation, zero radii and equal end points.
INSTANTIATE_TEST_SUITE_P(
    Arcs, AnchorsOfPathData,
    ::testing::Values(
        // A half circle drawn with sweep 1 passes above the chord on screen (y down).
        AnchorCase{"M 0 0 A 10 10 0 0 1 20 0", {{{0, 0}, {10, 10}, {20, 0}}}, {false}},
        AnchorCase{"M 0 0 A 10 10 0 0 0 20 0", {{{0, 0}, {10, -10}, {20, 0}}}, {false}},
        // Radii too small for the chord are scaled up to fit it.
        AnchorCase{"M 0 0 A 1 1 0 0 1 20 0", {{{0, 0}, {10, 10}, {20, 0}}}, {false}},
        AnchorCase{"M 0 0 A -10 -10 0 0 1 20 0", {{{0, 0}, {10, 10}, {20, 0}}}, {false}},
        // The large arc of 270 degrees about (0, 10), counter-clockwise on screen.
        AnchorCase{"M 0 0 A 10 10 0 1 0 10 10", {{{0, 0}, {-10, -10}, {0, -20}, {10, -10}}}, {false}},
        // The small arc of 90 degrees about (10, 0).
        AnchorCase{"M 0 0 A 10 10 0 0 0 10 10", {{{0, 0}, {10, -10}}}, {false}},
        // Rotated by 90 degrees, the 20-unit radius lies along y.
        AnchorCase{"M 0 0 A 20 10 90 0 1 0 40", {{{0, 0}, {10, -20}, {0, -40}}}, {false}},
        // Flags need no separators; the arc is relative.
        AnchorCase{"M0 0a10 10 0 0120 0", {{{0, 0}, {10, 10}, {20, 0}}}, {false}},
        AnchorCase{"M 0 0 A 0 5 0 0 1 10 0", {{{0, 0}, {10, 0}}}, {false}},
        AnchorCase{"M 5 5 A 10 10 0 0 1 5 5 L 10 5", {{{5, -5}, {10, -5}}}, {false}}));

TEST(PathData, ArcPiecesStayOnTheCircle) {
  const std::vector<Subpath> s = pathSubpaths("M 0 0 A 10 10 0 1 0 10 10");
  ASSERT_EQ(s.size(), 1u);
  // Each cubic of at most 90 degrees: its midpoint lies on the circle about (0, -10).
  for (size_t i = 0; i + 1 < s[0].segments.size(); ++i) {
    const HostPathSegment& a = s[0].segments[i];
    const HostPathSegment& b = s[0].segments[i + 1];
    const double mx = (a.p.x + 3.0 * a.out.x + 3.0 * b.in.x + b.p.x) / 8;
    const double my = (a.p.y + 3.0 * a.out.y + 3.0 * b.in.y + b.p.y) / 8;
    EXPECT_NEAR(std::hypot(mx, my + 10), 10, 0.01) << "piece " << i;
  }
}

TEST(PathData, QuadraticsBecomeCubicsWithTwoThirdsHandles) {
  const std::vector<Subpath> s = pathSubpaths("M 0 0 Q 30 30 60 0 T 120 0");
  ASSERT_EQ(s.at(0).segments.size(), 3u);
  EXPECT_TRUE(pointNear(s[0].segments[0].out, {20, -20}));
  EXPECT_TRUE(pointNear(s[0].segments[1].in, {40, -20}));
  // T reflects the control point (30, 30) about (60, 0) to (90, -30).
  EXPECT_TRUE(pointNear(s[0].segments[1].out, {80, 20}));
  EXPECT_TRUE(pointNear(s[0].segments[2].in, {100, 20}));
}

struct HandleCase {
  const char* d;
  size_t anchor;
  Point in;
  Point out;
};

void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.d; }

class SmoothHandles : public ::testing::TestWithParam<HandleCase> {};

TEST_P(SmoothHandles, ReflectOnlyAfterTheirOwnKind) {
  const HandleCase& c = GetParam();
  const Subpath s = pathSubpaths(c.d).at(0);
  ASSERT_LT(c.anchor, s.segments.size()) << c.d;
  EXPECT_TRUE(pointNear(s.segments[c.anchor].in, c.in)) << c.d;
  EXPECT_TRUE(pointNear(s.segments[c.anchor].out, c.out)) << c.d;
}

INSTANTIATE_TEST_SUITE_P(
    Reflections, SmoothHandles,
    ::testing::Values(
        HandleCase{"M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0", 1, {10, -10}, {10, 10}},
        HandleCase{"M 0 0 c 0 10 10 10 10 0 s 10 -10 10 0", 1, {10, -10}, {10, 10}},
        // After a line or a quadratic, S starts with a retracted handle.
        HandleCase{"M 0 0 L 10 0 S 20 10 30 0", 1, {10, 0}, {10, 0}},
        HandleCase{"M 0 0 Q 5 5 10 0 S 20 10 30 0", 1, {20.0 / 3, -10.0 / 3}, {10, 0}},
        // After a cubic, or with nothing before it, T is a straight line.
        HandleCase{"M 0 0 C 0 10 10 10 10 0 T 20 0", 1, {10, -10}, {10, 0}},
        HandleCase{"M 0 0 T 30 0", 0, {0, 0}, {0, 0}},
        // T after T keeps reflecting: (10, 10) -> (30, -10) -> (50, 10).
        HandleCase{"M 0 0 Q 10 10 20 0 T 40 0 T 60 0", 2, {100.0 / 3, 20.0 / 3}, {140.0 / 3, -20.0 / 3}},
        // A closing line leaves the first anchor's incoming handle retracted; a drawn
        // closing curve gives it its arriving handle.
        HandleCase{"M 0 0 L 10 0 L 10 10 Z", 0, {0, 0}, {0, 0}},
        HandleCase{"M 0 0 L 10 0 C 10 5 5 10 0 0 Z", 0, {5, -10}, {0, 0}}));

TEST(PathData, CornerFlagsMarkJoinsWhoseHandlesDoNotLineUp) {
  // Smooth join at (10, 0), a kink at (20, 0), a line join at (30, 0); open ends are 0.
  const Subpath s = pathSubpaths(
                        "M 0 0 C 0 10 10 10 10 0 C 10 -10 20 -10 20 0 C 25 10 30 10 30 0 L 40 0")
                        .at(0);
  ASSERT_EQ(s.segments.size(), 5u);
  std::vector<int> corners;
  for (const HostPathSegment& seg : s.segments) corners.push_back(seg.corner);
  EXPECT_EQ(corners, (std::vector<int>{0, 0, 1, 1, 0}));
  // The closing join of a closed subpath is judged like any other.
  const Subpath closed = pathSubpaths("M 0 0 L 10 0 L 10 10 Z").at(0);
  EXPECT_EQ(closed.segments[0].corner, 1);
}

TEST(PathData, FullCircleFromTwoArcsClosesSmoothly) {
  const Subpath s = pathSubpaths("M 0 0 A 5 5 0 0 1 10 0 A 5 5 0 0 1 0 0 Z").at(0);
  EXPECT_TRUE(s.closed);
  EXPECT_TRUE(pointsNear(anchorsOf(s), {{0, 0}, {5, 5}, {10, 0}, {5, -5}}));
  for (const HostPathSegment& seg : s.segments) EXPECT_EQ(seg.corner, 0);
}

// How an editor that keeps the drawing's commands numbers the nodes (a node at each command's
// end): one per anchor, but for a closing point that was only near the start, a single curve
// back onto its start, and arcs that took several curves.
TEST(PathData, TellHowTheDrawingNumbersItsNodes) {
  const struct {
    const char* d;
    std::vector<DataNodes> nodes;  // per subpath
  } cases[] = {
      {"M 0 0 L 10 0 L 10 10 Z", {DataNodes::perAnchor}},
      {"M 0 0 L 10 0 L 10 10 L 0 0 Z", {DataNodes::perAnchor}},
      {"M 0 0 L 10 0 L 10 10 L 0 0", {DataNodes::perAnchor}},
      {"M 0 0 L 10 0 L 10 10 L 0.000001 0 Z", {DataNodes::closingNode}},
      {"M 0 0 C 10 0 10 10 0 0 Z", {DataNodes::loop}},
      {"M 0 0 C 10 0 10 10 0.000001 0 Z", {DataNodes::perAnchor}},
      // Arcs of a quarter turn or less are one curve each, as the editor draws them too.
      {"M 0 0 A 10 10 0 0 0 10 10 A 10 10 0 0 0 20 0", {DataNodes::perAnchor}},
      {"M 0 0 L 10 0 Z M 0 0 A 10 10 0 0 1 20 0", {DataNodes::perAnchor, DataNodes::arcPieces}},
      {"M 0 0 L 10 0 Z A 10 10 0 0 1 20 0", {DataNodes::perAnchor, DataNodes::arcPieces}},
  };
  for (const auto& c : cases) {
    std::vector<DataNodes> nodes;
    for (const Subpath& s : pathSubpaths(c.d)) nodes.push_back(s.nodes);
    EXPECT_EQ(nodes, c.nodes) << c.d;
  }
}

}  // namespace
}  // namespace tarquel::svg
