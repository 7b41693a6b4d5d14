// Writing paths back through the loaded plug-in: straight runs merged pairwise, corner flags
// set from the joins, and a result too long for a path object left unwritten with its alert.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/plugin/plugin_fixture.h"

namespace tarquel::e2e {
namespace {

class WriteBack : public ::testing::Test {
 protected:
  void SetUp() override {
    t.load();
    t.front.shown.clear();
  }

  // Straighten at the degree: at 0 the curves stay as they are and are only written back.
  void straighten(float degree) {
    const HostFilter filter = t.filter("Tarquel straighten");
    t.setBlockValue(filter, kStraightenRecord, degree);
    ASSERT_EQ(t.host.runFilter(filter), kNoErr);
  }

  // Straighten's block, made before any path is added.
  void makeBlock() { t.createBlock(t.filter("Tarquel straighten")); }

  // Every anchor of the path marked as a corner, or none.
  void markCorners(HostArt path, int32_t corner) {
    std::vector<HostPathSegment> segments(t.art(path).segments.begin(), t.art(path).segments.end());
    for (HostPathSegment& s : segments) s.corner = corner;
    t.document().setSegments(path, 0, segments);
  }

  Tarquel t;
};

struct MergeCase {
  const char* name;
  const char* path;
  float degree;
  const char* expected;
};

void PrintTo(const MergeCase& c, std::ostream* os) { *os << c.name; }

class Merging : public WriteBack, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(Merging, JoinsStraightNeighboursPairwise) {
  const MergeCase& c = GetParam();
  makeBlock();
  const HostArt path = t.addPath(c.path);
  straighten(c.degree);
  EXPECT_EQ(t.text(path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Merging,
    ::testing::Values(
        // Three collinear curves become three lines, of which the first two merge.
        MergeCase{"ThreeStraightenedCurves", "M 0,0 C 1,1 2,1 3,0 C 4,-1 5,-1 6,0 C 7,1 8,1 9,0", 1,
                  "M 0,0 L 6,0 L 9,0"},
        MergeCase{"FourLines", "M 0,0 L 3,0 L 6,0 L 9,0 L 12,0", 0, "M 0,0 L 6,0 L 12,0"},
        MergeCase{"LinesThatTurn", "M 0,0 L 3,0 L 6,1 L 9,3", 0, "M 0,0 L 3,0 L 6,1 L 9,3"},
        // The closing line continues into the first: they merge into the last, and the path
        // now starts at its former second anchor.
        MergeCase{"AcrossTheStartOfAClosedPath", "M 0,0 L 10,0 L 10,10 L -10,10 L -10,0 Z", 0,
                  "M 10,0 L 10,10 L -10,10 L -10,0 L 10,0 Z"},
        // The last line, having taken the first one's end, merges into the one before it.
        MergeCase{"ThreeAcrossTheStartOfAClosedPath", "M 0,0 L 10,0 L 10,10 L -10,10 L -10,0 L -5,0 Z", 0,
                  "M 10,0 L 10,10 L -10,10 L -10,0 L 10,0 Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two lines meeting at 10,0 after turning by the angle, in degrees.
std::string turnBy(double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return "M 0,0 L 10,0 L " + std::to_string(10 + 10 * std::cos(a)) + "," + std::to_string(10 * std::sin(a));
}

TEST_F(WriteBack, AJoinIsACornerWhenItsTangentsTurnByADegreeOrMore) {
  makeBlock();
  const HostArt slight = t.addPath(turnBy(0.5));
  const HostArt sharp = t.addPath(turnBy(5));
  markCorners(slight, 1);
  markCorners(sharp, 0);
  straighten(0);
  EXPECT_EQ(cornersOf(t.art(slight)), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(cornersOf(t.art(sharp)), (std::vector<int32_t>{0, 1, 0})) << "the ends of an open path are never corners";
}

TEST_F(WriteBack, TheFirstAnchorOfAClosedPathIsJudgedByTheClosingJoin) {
  makeBlock();
  const HostArt circle = t.addPath(
      "M 0,10 C 5.5228,10 10,5.5228 10,0 C 10,-5.5228 5.5228,-10 0,-10 "
      "C -5.5228,-10 -10,-5.5228 -10,0 C -10,5.5228 -5.5228,10 0,10 Z");
  const HostArt triangle = t.addPath("M 0,0 L 10,0 L 5,8 Z");
  markCorners(circle, 1);
  markCorners(triangle, 0);
  straighten(0);
  EXPECT_EQ(cornersOf(t.art(circle)), (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(cornersOf(t.art(triangle)), (std::vector<int32_t>{1, 1, 1}));
}

// A zigzag of straight lines, none of which merge.
std::string zigzag(int anchors) {
  std::string svg = "M 0,0";
  for (int i = 1; i < anchors; ++i) svg += " L " + std::to_string(i) + "," + std::to_string(i % 2);
  return svg;
}

TEST_F(WriteBack, APathOfTheMostAnchorsIsWritten) {
  const HostArt path = t.addPath(zigzag(8191));
  ASSERT_EQ(t.host.runFilter(t.filter("Tarquel reverse path")), kNoErr);
  ASSERT_EQ(t.art(path).segments.size(), 8191u);
  EXPECT_EQ(pointText(t.art(path).segments.front().p), "8190,0");
  EXPECT_TRUE(t.front.shown.empty());
}

TEST_F(WriteBack, AResultOfMoreAnchorsIsNotWrittenAndTheUserIsTold) {
  const HostArt path = t.addPath(zigzag(8192));
  const std::string before = t.text(path);
  t.document().clearChangedMarks();
  EXPECT_EQ(t.host.runFilter(t.filter("Tarquel reverse path")), kNoErr);
  EXPECT_FALSE(t.art(path).changed);
  EXPECT_EQ(t.text(path), before);
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kTooLongAlert}));
}

// A straight line of unit lines along the x axis, every pair of which merges.
std::string straightLine(int anchors) {
  std::string svg = "M 0,0";
  for (int i = 1; i < anchors; ++i) svg += " L " + std::to_string(i) + ",0";
  return svg;
}

struct LineCase {
  int anchors;
  size_t written;  // 0: refused
};

class LongLines : public WriteBack, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LongLines, AreRefusedOnlyWhenTheirLinesMergedPairwiseAreTooMany) {
  const LineCase c = GetParam();
  const HostArt path = t.addPath(straightLine(c.anchors));
  EXPECT_EQ(t.host.runFilter(t.filter("Tarquel reverse path")), kNoErr);
  if (c.written != 0) {
    EXPECT_EQ(t.art(path).segments.size(), c.written);
    EXPECT_TRUE(t.front.shown.empty());
  } else {
    EXPECT_EQ(t.art(path).segments.size(), size_t(c.anchors));
    EXPECT_EQ(t.front.shown, (std::vector<std::string>{kTooLongAlert}));
  }
}

// 16380 lines merge into 8190 (8191 anchors); 16382 into 8191, one anchor too many; of 16383
// at least 8192 stay, which is known before merging.
INSTANTIATE_TEST_SUITE_P(Anchors, LongLines,
                         ::testing::Values(LineCase{16381, 8191}, LineCase{16383, 0}, LineCase{16384, 0}),
                         [](const auto& info) { return std::to_string(info.param.anchors); });

// Roughen that moves nothing on a long line cuts it into some 300,000 collinear lines: the
// result is refused before the lines are merged, which took minutes one at a time.
TEST_F(WriteBack, ALineCutIntoFarTooManyLinesIsRefusedBeforeMerging) {
  const HostFilter roughen = t.filter("Tarquel polar noise");
  t.createBlock(roughen);
  t.setBlockValue(roughen, kRoughenRecord, 0.0f);
  const HostArt path = t.addPath("M 0,0 L 1000000,0");
  ASSERT_EQ(t.host.runFilter(roughen), kNoErr);
  EXPECT_EQ(t.text(path), "M 0,0 L 1000000,0");
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{kTooLongAlert}));
}

}  // namespace
}  // namespace tarquel::e2e
