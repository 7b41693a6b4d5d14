#include "plugin/filters/smooth/smooth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "tests/filters/path_fixture.h"
#include "tests/support/path_fixtures.h"

namespace {

KPathList smoothed(const KPathList& in, const KPathSelectedList& sel, float radius = 10) {
  return VSmooth({radius, 1, -1, -1}).applyToList(in, sel);
}

// A wave along the x axis: `waves` S-shaped pairs of curves, 10 units each, 4 high.
std::string waveSvg(int waves) {
  std::string svg = "M 0,0 C";
  for (int k = 0; k < waves; ++k) {
    const int x = 20 * k;
    svg += " " + std::to_string(x + 3) + ",6 " + std::to_string(x + 7) + ",6 " + std::to_string(x + 10) + ",0";
    svg += " " + std::to_string(x + 13) + ",-6 " + std::to_string(x + 17) + ",-6 " + std::to_string(x + 20) + ",0";
  }
  return svg;
}

// The largest |y| of the path between x = from and x = to.
double largestHeight(const KPathList& path, double from, double to) {
  double h = 0;
  for (KPoint p : sampled(path, 64)) {
    if (p.x >= from && p.x <= to) h = std::max(h, std::fabs(double(p.y)));
  }
  return h;
}

// The angle between the directions in which curve a arrives at its end and curve b leaves its
// start, in degrees.
double kinkDegrees(const KBezier& a, const KBezier& b) {
  const KPoint in = normalized(isZero(a.p3 - a.p2) ? a.p3 - a.p1 : a.p3 - a.p2);
  const KPoint out = normalized(isZero(b.p1 - b.p0) ? b.p2 - b.p0 : b.p1 - b.p0);
  return std::acos(std::clamp(double(dot(in, out)), -1.0, 1.0)) * 180 / std::numbers::pi;
}

TEST(Smooth, RadiusZeroOnlyResamplesAndRefits) {
  const KPathList in = pathFrom(waveSvg(3));
  const KPathList out = smoothed(in, wholeSelection(in), 0);
  EXPECT_EQ(out.getBezier(0).p0, in.getBezier(0).p0);
  EXPECT_EQ(out.getBezier(out.count() - 1).p3, in.getBezier(in.count() - 1).p3);
  EXPECT_TRUE(isContinuous(out));
  // The samples are points of the path, the anchors among them, and the fit passes within 1
  // point of each; between samples 5 units apart it may stray a little further.
  for (KPoint anchor : anchorsOf(in)) {
    EXPECT_LT(distanceToPath(anchor, out), 1.0) << "anchor (" << anchor.x << ", " << anchor.y << ")";
  }
  EXPECT_LT(farthestDeparture(out, in), 2.0);
}

TEST(Smooth, WholeOpenPathKeepsBothEndsAndFlattensItsWiggles) {
  const KPathList in = pathFrom(waveSvg(4));
  const KPathList out = smoothed(in, wholeSelection(in), 13);
  EXPECT_FALSE(out.isClosed());
  EXPECT_EQ(out.getBezier(0).p0, in.getBezier(0).p0);
  EXPECT_EQ(out.getBezier(out.count() - 1).p3, in.getBezier(in.count() - 1).p3);
  EXPECT_TRUE(isContinuous(out));
  // Away from the ends, where the window is cut short, a window of ±13 spans about a whole
  // wave (some 26 units of arc) and averages most of it away.
  EXPECT_LT(largestHeight(out, 20, 60), 0.5 * largestHeight(in, 20, 60));
}

TEST(Smooth, WholeClosedPathStaysRound) {
  // A circle of radius 50 in four curves: 15 samples each, so it is fitted in several chunks.
  const KPathList in = pathFrom("M 50,0 C 50,27.6142 27.6142,50 0,50 C -27.6142,50 -50,27.6142 -50,0 "
                                "C -50,-27.6142 -27.6142,-50 0,-50 C 27.6142,-50 50,-27.6142 50,0 Z");
  const KPathList out = smoothed(in, wholeSelection(in));
  ASSERT_GT(out.count(), 1);
  EXPECT_TRUE(out.isClosed());
  EXPECT_TRUE(isContinuous(out));
  for (KPoint p : sampled(out, 64)) EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1.5) << "(" << p.x << ", " << p.y << ")";
}

// Shapes without corners stay without: the chunks of a stretch meet along one tangent, and so
// does the fit of a closed path where it comes round to its start. Only the anchors where a
// selected stretch meets an unselected curve may turn.
struct CornerCase {
  const char* name;
  std::string svg;
  std::vector<int32_t> states;  // the anchors' selection; every anchor when empty
  std::vector<KPoint> fixed;    // the anchors where a stretch meets an unselected curve
};

void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }

class SmoothCorners : public ::testing::TestWithParam<CornerCase> {};

TEST_P(SmoothCorners, NoJoinTurnsByADegree) {
  const CornerCase& c = GetParam();
  const KPathList in = pathFrom(c.svg);
  const KPathSelectedList sel =
      c.states.empty() ? wholeSelection(in)
                       : KPathSelectedList(c.states.data(), static_cast<int32_t>(c.states.size()), in.isClosed());
  const KPathList out = smoothed(in, sel);
  ASSERT_GT(out.count(), 3) << "fitted in several chunks";
  EXPECT_TRUE(isContinuous(out));
  const int32_t joins = in.isClosed() ? out.count() : out.count() - 1;
  for (int32_t i = 0; i < joins; ++i) {
    const KBezier& arriving = out.getBezier(i);
    const KBezier& leaving = out.getBezier((i + 1) % out.count());
    if (std::find(c.fixed.begin(), c.fixed.end(), leaving.p0) != c.fixed.end()) continue;
    EXPECT_LT(kinkDegrees(arriving, leaving), 1) << "at (" << leaving.p0.x << ", " << leaving.p0.y << ")";
  }
  if (in.isClosed()) {
    EXPECT_EQ(out.getBezier(out.count() - 1).p3, out.getBezier(0).p0) << "the fit closes";
  }
}

// Quarter circles through four curves, handles 0.5523 of the radius long.
constexpr const char* kCircle60 =
    "M 60,0 C 60,33.137 33.137,60 0,60 C -33.137,60 -60,33.137 -60,0 C -60,-33.137 -33.137,-60 0,-60 "
    "C 33.137,-60 60,-33.137 60,0 Z";

INSTANTIATE_TEST_SUITE_P(
    Shapes, SmoothCorners,
    ::testing::Values(
        CornerCase{"Circle", kCircle60, {}, {}},
        CornerCase{"Ellipse240By80",
                   "M 120,0 C 120,22.092 66.274,40 0,40 C -66.274,40 -120,22.092 -120,0 "
                   "C -120,-22.092 -66.274,-40 0,-40 C 66.274,-40 120,-22.092 120,0 Z",
                   {},
                   {}},
        CornerCase{"RoundedRectangle",
                   "M 20,0 L 180,0 C 191.046,0 200,8.954 200,20 L 200,100 C 200,111.046 191.046,120 180,120 "
                   "L 20,120 C 8.954,120 0,111.046 0,100 L 0,20 C 0,8.954 8.954,0 20,0 Z",
                   {},
                   {}},
        CornerCase{"LongOpenWave", waveSvg(12), {}, {}},
        // Curve 1 unselected: the stretch of curves 2, 3 and 0 runs round the closing anchor.
        CornerCase{"CircleRoundItsStartPartlySelected", kCircle60, {1, 2, 1, 1}, {{0, 60}, {-60, 0}}}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

TEST(Smooth, PartlySelectedStretchEndsAtTheAnchorsOfTheUnselectedCurves) {
  const KPathList in = pathFrom("M 0,0 C 5,5 10,5 15,0 " + waveSvg(2).substr(8) + " L 100,0");
  ASSERT_EQ(in.count(), 6);
  // Curves 1 to 4 selected; curves 0 and 5 are not.
  const KPathSelectedList sel({0, 1, 1, 1, 1, 1, 0}, false);
  const KPathList out = smoothed(in, sel);
  ASSERT_GE(out.count(), 3);
  EXPECT_EQ(out.getBezier(0), in.getBezier(0));
  EXPECT_EQ(out.getBezier(out.count() - 1), in.getBezier(5));
  EXPECT_TRUE(isContinuous(out));
}

TEST(Smooth, WindowNeverReachesIntoUnselectedCurves) {
  // The same selected stretch (curves 2, 3 and 0, round the closing anchor of a closed path)
  // beside two different unselected curves 1: it is smoothed the same way beside both.
  const auto square = [](const std::string& side) {
    return pathFrom("M 0,0 C 10,8 20,-8 30,0 " + side + " C 20,-38 10,-22 0,-30 C 8,-20 -8,-10 0,0 Z");
  };
  const KPathList a = square("L 30,-30");
  const KPathList b = square("C 80,10 60,-60 30,-30");
  const KPathSelectedList sel({1, 2, 1, 1}, true);  // anchor 1 only receives: curve 1 is not selected
  ASSERT_FALSE(sel.isBezierSelected(1));
  const KPathList outA = smoothed(a, sel, 30), outB = smoothed(b, sel, 30);
  ASSERT_EQ(outA.count(), outB.count());
  for (int32_t i = 0; i < outA.count(); ++i) {
    if (outA.getBezier(i) == a.getBezier(1)) {
      EXPECT_EQ(outB.getBezier(i), b.getBezier(1));
      continue;
    }
    for (float t : {0.0f, 0.5f, 1.0f}) {
      EXPECT_NEAR(outA.pointAt(i, t).x, outB.pointAt(i, t).x, 1e-3) << "curve " << i << " at " << t;
      EXPECT_NEAR(outA.pointAt(i, t).y, outB.pointAt(i, t).y, 1e-3) << "curve " << i << " at " << t;
    }
  }
  // The stretch ends exactly where the unselected curve begins and ends.
  const std::vector<KPoint> anchors = anchorsOf(outA);
  EXPECT_NE(std::find(anchors.begin(), anchors.end(), KPoint{30, 0}), anchors.end());
  EXPECT_NE(std::find(anchors.begin(), anchors.end(), KPoint{30, -30}), anchors.end());
}

// Long stretches are fitted in chunks: a chunk ends at the first curve start at which ten or
// more samples wait, and the next begins at its last sample. On a straight line every chunk
// fits one curve, so the chunk ends show as anchors.
struct ChunkCase {
  std::string name;
  std::vector<float> lengths;  // of the straight curves, in order along the x axis
  std::vector<float> ends;     // x of the anchors between chunks
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class SmoothChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(SmoothChunks, EndWhereTenSamplesWait) {
  const ChunkCase& c = GetParam();
  KPathList in;
  float x = 0;
  for (float length : c.lengths) {
    // Handles at thirds, so that the speed is constant and arc length is x.
    in.append({{x, 0}, {x + length / 3, 0}, {x + 2 * length / 3, 0}, {x + length, 0}});
    x += length;
  }
  const KPathList out = smoothed(in, wholeSelection(in), 0);
  ASSERT_EQ(out.count(), static_cast<int32_t>(c.ends.size()) + 1);
  EXPECT_TRUE(isContinuous(out));
  for (size_t k = 0; k < c.ends.size(); ++k) {
    EXPECT_NEAR(out.getBezier(int32_t(k)).p3.x, c.ends[k], 1e-3) << "chunk " << k;
    EXPECT_EQ(out.getBezier(int32_t(k)).p3.y, 0) << "chunk " << k;
  }
  EXPECT_EQ(out.getBezier(out.count() - 1).p3, (KPoint{x, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothChunks,
    ::testing::Values(
        // Five samples per 27 units: ten wait at the third curve, the last at 27 + 4 × 5.4.
        ChunkCase{"TenSamplesWaiting", {27, 27, 27}, {48.6f}},
        // Four samples per 22 units: eight wait at the third curve, so one chunk holds all.
        ChunkCase{"NineOrFewerWait", {22, 22, 22}, {}},
        // A curve of 52 gets ten samples, 5.2 apart.
        ChunkCase{"CurveOf52GetsTen", {52, 20}, {46.8f}},
        // Curves shorter than 10 get two samples each: ten wait after five curves.
        ChunkCase{"ShortCurvesGetTwo", {8, 8, 8, 8, 8, 8}, {36}}),
    [](const ::testing::TestParamInfo<ChunkCase>& info) { return info.param.name; });

TEST(Smooth, EmptyPathGivesEmptyPath) {
  const KPathList out = smoothed(KPathList(), KPathSelectedList());
  EXPECT_EQ(out.count(), 0);
}

}  // namespace
