// The arc-length tables, the points at lengths and the line crossings of 400,000 seeded curves,
// hashed bit for bit against those recorded before their loops were reworked for speed: curves
// of a drawing, small, tiny, far from the origin, huge, with retracted handles, straight, with
// a cusp and all but point-sized, in lists of one to five. Run with the kernels of every
// vector width the processor has.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "plugin/geometry/arc_length.h"
#include "plugin/geometry/check.h"
#include "plugin/geometry/kernels.h"

namespace {

// FNV-1a over 64-bit words: each value is hashed by its bytes.
class Hash {
 public:
  template <typename T>
  void add(const T& value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof value);
    for (size_t at = 0; at < sizeof bytes; at += 4) {
      uint32_t word = 0;
      std::memcpy(&word, bytes + at, std::min<size_t>(4, sizeof bytes - at));
      h_ = (h_ ^ word) * 0x100000001b3ull;
    }
  }
  std::string text() const {
    char out[24];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h_));
    return out;
  }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// One seeded curve of the given kind.
KBezier curveOf(int kind, std::mt19937& rng) {
  std::uniform_real_distribution<float> unit(0, 1);
  const auto in = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
  const auto point = [&](float size, float x0, float y0) { return KPoint{x0 + in(-size, size), y0 + in(-size, size)}; };
  switch (kind) {
    case 0:  // a drawing's curve
      return {point(100, 0, 0), point(100, 0, 0), point(100, 0, 0), point(100, 0, 0)};
    case 1:  // small: two steps or a few
      return {point(8, 0, 0), point(8, 0, 0), point(8, 0, 0), point(8, 0, 0)};
    case 2: {  // tiny
      const KPoint o = point(50, 0, 0);
      return {o, point(1e-3f, o.x, o.y), point(1e-3f, o.x, o.y), point(1e-3f, o.x, o.y)};
    }
    case 3: {  // far out, where a unit is lost in rounding
      const float far = in(1e6f, 3e7f);
      return {point(200, far, -far), point(200, far, -far), point(200, far, -far), point(200, far, -far)};
    }
    case 4: {  // huge: thousands of steps
      const float size = in(2e3f, 2e4f);
      return {point(size, 0, 0), point(size, 0, 0), point(size, 0, 0), point(size, 0, 0)};
    }
    case 5: {  // handles retracted, one or both
      const KPoint a = point(100, 0, 0), d = point(100, 0, 0);
      const int which = static_cast<int>(rng() % 3);
      return {a, which == 1 ? point(100, 0, 0) : a, which == 2 ? point(100, 0, 0) : d, d};
    }
    case 6: {  // straight: handles on the chord
      const KPoint a = point(100, 0, 0), d = point(100, 0, 0);
      const float s = in(0, 1), u = in(0, 1);
      return {a, a + (d - a) * s, a + (d - a) * u, d};
    }
    case 7: {  // a cusp at t = 0.5, where the speed vanishes
      const float s = in(1, 60);
      const KPoint o = point(100, 0, 0);
      return {o, o + KPoint{s, s}, o + KPoint{0, s}, o + KPoint{s, 0}};
    }
    default: {  // all but point-sized: within a few hundred-thousandths
      const KPoint o = point(100, 0, 0);
      return {o, point(3e-5f, o.x, o.y), point(3e-5f, o.x, o.y), point(3e-5f, o.x, o.y)};
    }
  }
}

std::string tablesHash() {
  constexpr int kCurves = 400000;
  std::mt19937 rng(400000);
  std::uniform_real_distribution<float> unit(0, 1);
  Hash h;
  int made = 0;
  while (made < kCurves) {
    KPathList list;
    const int count = 1 + static_cast<int>(rng() % 5);
    for (int c = 0; c < count; ++c, ++made) {
      KBezier b = curveOf(static_cast<int>(rng() % 9), rng);
      if (c > 0) {  // the chain continues from the last curve's end
        const KPoint shift = list.count() > 0 ? list.beziers().at(list.count() - 1).p3 - b.p0 : KPoint{0, 0};
        for (KPoint* p : {&b.p0, &b.p1, &b.p2, &b.p3}) *p = *p + shift;
      }
      list.append(b);
      const KPoint a{b.p0.x + unit(rng) * 50, b.p0.y + unit(rng) * 50}, e{b.p3.x - unit(rng) * 50, b.p3.y + 20};
      try {
        const KCrossings x = b.intersectLine(KLine(a.x, a.y, e.x, e.y));
        h.add(x);
      } catch (const KError& e) {
        h.add(-e.code());
      }
    }
    if (list.count() == 0) continue;
    const KBezLengthInfoList table(list);
    for (int32_t i = 0; i < table.entryCount(); ++i) h.add(table.entryAt(i));
    int32_t hint = 0;
    for (int k = 0; k < 4; ++k) {
      const float x = k == 3 ? table.totalLength() : unit(rng) * table.totalLength();
      try {
        h.add(table.locate(x));
        h.add(table.pointAt(list, x, hint));
      } catch (const KError& e) {
        h.add(e.code());
      }
    }
  }
  return h.text();
}

class ArcLengthExactness : public ::testing::TestWithParam<KVectorWidth> {};

TEST_P(ArcLengthExactness, GivesTheRecordedTablesPointsAndCrossings) {
  if (!forceVectorWidth(GetParam())) GTEST_SKIP() << "the processor lacks these vectors";
  const std::string hash = tablesHash();
  forceVectorWidth(widestVectorWidth());
  EXPECT_EQ(hash, "76ca6d267991ae32");
}

INSTANTIATE_TEST_SUITE_P(VectorWidths, ArcLengthExactness,
                         ::testing::Values(KVectorWidth::sse2, KVectorWidth::avx2, KVectorWidth::avx512),
                         [](const auto& info) { return std::string(vectorWidthName(info.param)); });

}  // namespace
