// Our own float conversions, which the browser build uses, give exactly the text and the
// numbers of the standard library's: on edge values, then on seeded random ones.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/charconv/float_chars.h"

namespace tarquel::chars {
namespace {

// With either set, the overload without a format is called, which picks fixed or scientific by
// length, and format is ignored. The error code needs no check: even the longest fixed text of a
// float, a tiny one with many leading zeros, stays under 60 characters.
std::string standardText(float v, std::chars_format format, bool either) {
  char text[80];
  const auto r = either ? std::to_chars(text, text + sizeof text, v) : std::to_chars(text, text + sizeof text, v, format);
  return std::string(text, r.ptr);
}

std::string ownText(float v, std::chars_format format, bool either) {
  char text[80];
  const auto r = either ? own::toChars(text, text + sizeof text, v) : own::toChars(text, text + sizeof text, v, format);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(text, r.ptr);
}

// Compares the free choice of notation first, then each notation forced. A mismatch prints the bit
// pattern, which identifies the float exactly.
void expectSameText(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  EXPECT_EQ(ownText(v, {}, true), standardText(v, {}, true)) << "bits " << std::hex << bits;
  for (const std::chars_format format : {std::chars_format::fixed, std::chars_format::scientific})
    EXPECT_EQ(ownText(v, format, false), standardText(v, format, false)) << "bits " << std::hex << bits;
}

template <typename Number>
void expectSameNumber(const std::string& text) {
  Number standard = 7, ours = 7;
  const char* end = text.data() + text.size();
  const auto s = std::from_chars(text.data(), end, standard);
  const auto o = own::fromChars(text.data(), end, ours);
  // The pointers are compared as offsets, so both parsers must stop at the same character, also
  // when they refuse the text.
  EXPECT_EQ(o.ptr - text.data(), s.ptr - text.data()) << '"' << text << '"';
  EXPECT_EQ(o.ec, s.ec) << '"' << text << '"';
  // After a refused or out-of-range text only the offset and the error code count; the numbers are
  // not compared.
  if (s.ec != std::errc()) return;
  using Bits = std::conditional_t<sizeof(Number) == 4, uint32_t, uint64_t>;
  // NaNs need only both be NaN; their sign and payload bits may differ.
  if (std::isnan(standard)) {
    EXPECT_TRUE(std::isnan(ours)) << '"' << text << '"';
  } else {
    // Bits rather than ==, which would let -0.0 pass for 0.0.
    EXPECT_EQ(std::bit_cast<Bits>(ours), std::bit_cast<Bits>(standard)) << '"' << text << '"';
  }
}

TEST(FloatChars, ShortestTextOfEdgeFloats) {
  const float max = std::numeric_limits<float>::max();
  const float smallest = std::numeric_limits<float>::denorm_min();
  for (const float v : {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.7f, 100.0f, 1e4f, 1e5f, 123456.0f, 1234567.0f,
                        33554432.0f, 4194300.25f, 16777216.0f, 16777217.0f, 1e10f, 1e11f, 99999997952.0f, 1e-3f,
                        1e-4f, 1e-5f, 0.00012345f, 1.17549435e-38f, 1.1754942e-38f, smallest, 2 * smallest, max,
                        std::nextafter(max, 0.0f), 9.999999e-5f, 8.589973e9f, 2.0e-45f, 3.4e38f,
                        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()})
    expectSameText(v);
  // Every power of two, and its neighbours, where the interval below is narrower.
  for (int e = -149; e <= 127; ++e) {
    // Exact for the whole range: 2^-149 is the smallest subnormal float, and its lower neighbour
    // is 0.
    const float p = std::ldexp(1.0f, e);
    expectSameText(p);
    expectSameText(std::nextafter(p, 0.0f));
    expectSameText(std::nextafter(p, max));
  }
}

TEST(FloatChars, ShortestTextOfRandomFloats) {
  std::mt19937 random(20260103);
  for (int i = 0; i < 300000; ++i) {
    // Each 32-bit output is taken as a float's bit pattern, so all exponents come up equally
    // often, subnormals and infinities included.
    const float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
    if (std::isnan(v)) continue;
    expectSameText(v);
    // EXPECT does not end the test, so this stops at the first bad value instead of reporting
    // thousands.
    if (HasFailure()) return;
  }
}

TEST(FloatChars, PrintfTextOfDoubles) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::bit_cast<double>(random());
    for (const std::chars_format format : {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
      for (const int precision : {0, 4, 17}) {
        // Room for the longest case: the largest double in fixed notation has 309 digits, and
        // sign, point and 17 decimals bring it to 328 characters.
        char standard[400], ours[400];
        const auto s = std::to_chars(standard, standard + sizeof standard, v, format, precision);
        const auto o = own::toChars(ours, ours + sizeof ours, v, format, precision);
        ASSERT_EQ(o.ec, s.ec) << v;
        if (s.ec == std::errc()) {
          ASSERT_EQ(std::string(ours, o.ptr), std::string(standard, s.ptr)) << v;
        }
      }
    }
  }
}

TEST(FloatChars, TooSmallABufferIsRefused) {
  char text[3];
  // "0.125" takes five characters, and 1234.5 at four significant digits still takes four, so
  // neither fits in three.
  EXPECT_EQ(own::toChars(text, text + sizeof text, 0.125f).ec, std::errc::value_too_large);
  EXPECT_EQ(own::toChars(text, text + sizeof text, 1234.5, std::chars_format::general, 4).ec, std::errc::value_too_large);
}

TEST(FloatChars, ReadEdgeTexts) {
  for (const char* text :
       {"", "-", ".", "-.", "1", "-1", "+1", "1.", ".5", "1e", "1e+", "1e-", "1e5", "1E5", "1e+5x", "inf", "-inf", "INF",
        "infinity", "Infinity", "infin", "nan", "-nan", "NaN", "nan(", "nan()", "nan(abc_1)", "nan(a b)", "0x1p3",
        "1e39", "3.4028236e38", "3.4028235e38", "3.40282357e38", "1e-46", "1e-45", "7e-46", "7.1e-46", "1.4e-45",
        "1e309", "1e-400", "4.9e-324", "2.4e-324", "2.5e-324", "1e-320", "0e999999", "0.000", "00012",
        "1e99999999999999999999", "123456789012345678901234567890", "0.1000000000000000055511151231257827", " 1",
        "1 ", "e5", "-e5", "1..2", "1.2.3", "2.2250738585072011e-308", "1.17549435e-38", "9007199254740993"}) {
    // The same text can be in range for one type only: 1e39 overflows a float but not a double,
    // while 1e309 overflows both.
    expectSameNumber<float>(text);
    expectSameNumber<double>(text);
  }
}

TEST(FloatChars, ReadRandomDecimals) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 200000; ++i) {
    std::string text = random() % 4 == 0 ? "-" : "";
    // Up to 25 digits, more than the 17 that suffice to identify a double, so rounding of long
    // inputs is exercised.
    const int digits = 1 + static_cast<int>(random() % 25);
    for (int j = 0; j < digits; ++j) text += static_cast<char>('0' + random() % 10);
    // The offset from the end is at most digits - 1, so the point never comes before the first
    // digit: "-123" can become "-1.23", "-12.3" or "-123.".
    if (random() % 2) text.insert(text.size() - random() % digits, ".");
    // Exponents up to 399 either way reach past the range of both types, so overflow and underflow
    // are compared too.
    if (random() % 2) text += (random() % 2 ? "e" : "E-") + std::to_string(random() % 400);
    expectSameNumber<float>(text);
    expectSameNumber<double>(text);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace tarquel::chars
