// The curve fitter's results on seeded point sets, hashed bit for bit against those recorded
// before its loops were reworked for speed: every variant (end tangents estimated or joined,
// split at the middle or at the worst point) on wavy runs of up to 20,000 points, noisy
// circles and traced cycloids. Run with the kernels of every vector width the processor has.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "plugin/geometry/curve_fitter.h"
#include "plugin/geometry/kernels.h"

namespace {

enum class Tangents { chords, estimated, joined };

struct Case {
  const char* name;
  int points;
  float error;
  Tangents tangents;
  bool middle;
  const char* hash;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<KPoint> samples(const Case& c) {
  std::mt19937 random(static_cast<uint32_t>(c.points));
  std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
  std::vector<KPoint> points;
  for (int i = 0; i < c.points; ++i) {
    const double s = i * 0.5;
    if (c.tangents == Tangents::joined) {  // round a noisy circle, closing where it started
      const double a = 2 * M_PI * i / (c.points - 1), r = 80 + 6 * std::sin(5 * a);
      points.push_back({float(r * std::cos(a)) + (i + 1 < c.points ? noise(random) : 0.0f), float(r * std::sin(a))});
    } else if (c.middle) {  // a cycloid with its cusps, as Roulette traces them
      const double a = s / 8;
      points.push_back({float(8 * (a - std::sin(a))), float(8 * (1 - std::cos(a)))});
    } else {
      points.push_back({float(s), float(20 * std::sin(s / 15) + 4 * std::sin(s / 2.3)) + noise(random)});
    }
  }
  return points;
}

std::string hashOf(const KArray<KBezier>& beziers) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const KBezier& b : beziers) {
    unsigned char bytes[sizeof(KBezier)];
    std::memcpy(bytes, &b, sizeof b);
    for (unsigned char byte : bytes) h = (h ^ byte) * 0x100000001b3ull;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%d:%016llx", beziers.count(), static_cast<unsigned long long>(h));
  return text;
}

// The circles' points were recorded from glibc's sine and cosine. mingw's (the Windows build's)
// reduce their argument with a shorter pi and differ in the last bits, so the circles there are
// other point sets, with no recorded result.
#ifdef __MINGW32__
constexpr bool kCirclesAsRecorded = false;
#else
constexpr bool kCirclesAsRecorded = true;
#endif

class CurveFitterExactness : public ::testing::TestWithParam<std::tuple<Case, KVectorWidth>> {};

TEST_P(CurveFitterExactness, GivesTheRecordedBeziersBitForBit) {
  const auto& [c, width] = GetParam();
  if (c.tangents == Tangents::joined && !kCirclesAsRecorded) GTEST_SKIP() << "no recorded result for this C library";
  if (!forceVectorWidth(width)) GTEST_SKIP() << "the processor lacks these vectors";
  const std::vector<KPoint> points = samples(c);
  KCurveFitter fitter(static_cast<int32_t>(points.size()), points.data(), c.error);
  fitter.setSplitAtMiddle(c.middle);
  if (c.tangents == Tangents::estimated) fitter.estimateEndTangents();
  if (c.tangents == Tangents::joined) fitter.joinEndTangents();
  fitter.fit();
  forceVectorWidth(widestVectorWidth());
  EXPECT_EQ(hashOf(fitter.beziers()), c.hash);
}

INSTANTIATE_TEST_SUITE_P(
    PointSets, CurveFitterExactness,
    ::testing::Combine(
        ::testing::Values(Case{"Wavy3", 3, 1.0f, Tangents::chords, false, "1:b180d97dc8896152"},
                          Case{"Wavy200", 200, 1.0f, Tangents::chords, false, "16:b912ca91f33284ab"},
                          Case{"Wavy5000", 5000, 2.5f, Tangents::chords, false, "364:d09f9e4d3ed80a72"},
                          Case{"Wavy20000Estimated", 20000, 0.2f, Tangents::estimated, false, "1541:1fd4cd6801d897b7"},
                          Case{"CycloidAtTheMiddle", 3000, 1.0f, Tangents::estimated, true, "102:487f9d0827bdbb13"},
                          Case{"CycloidTight", 800, 0.01f, Tangents::chords, true, "41:6a81ae3158f86686"},
                          Case{"ClosedCircle", 2001, 1.0f, Tangents::joined, true, "28:3780328ce7b392f7"},
                          Case{"ClosedCircleWorstPoint", 501, 0.05f, Tangents::joined, false, "129:aacd5a66c1b11a19"}),
        ::testing::Values(KVectorWidth::sse2, KVectorWidth::avx2, KVectorWidth::avx512)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + vectorWidthName(std::get<1>(info.param));
    });

}  // namespace
