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
    std::vector<HostPathSegment> segments = t.art(path).segments;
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

}  // namespace
}  // namespace tarquel::e2e
