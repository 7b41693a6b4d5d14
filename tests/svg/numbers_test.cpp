// Numbers read exactly as the C library reads them, and written so that they read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/svg/numbers.h"

namespace tarquel::svg {
namespace {

// Holds NumberScanner and formatNumber against the C library. scan reads one number and also
// expects the text to be used up, so stopping early fails even when the value fits. The first test
// compares doubles exactly with strtod, and the second takes floats to text and back.
double scan(const std::string& text) {
  NumberScanner in(text);
  const double v = in.number();
  EXPECT_TRUE(in.atEnd()) << text;
  return v;
}

TEST(Numbers, ReadEveryDecimalAsStrtodDoes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> digits(1, 21);
  std::uniform_int_distribution<int> exponent(-40, 40);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  for (int i = 0; i < 20000; ++i) {
    char text[64];
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    std::snprintf(text, sizeof text, i % 2 ? "%.*g" : "%.*f", digits(random), value);
    // In %f form a value near 1e40 with 21 decimals does not fit, and snprintf cuts it off; such
    // texts are skipped.
    if (std::strlen(text) >= sizeof text - 1) continue;
    ASSERT_EQ(scan(text), std::strtod(text, nullptr)) << text;
  }
  // Forms that printf does not write.
  for (const char* text : {".5", "+3", "-0.0", "1.", "1.e3", "00012.5000", "123456789012345678901234",
                           "0.000000000000000000000000000001", "9007199254740993", "1e-400"})
    EXPECT_EQ(scan(text), std::strtod(text, nullptr)) << text;
}

TEST(Numbers, WrittenFloatsReadBackAsTheSameFloat) {
  std::mt19937 random(11);
  std::uniform_int_distribution<uint32_t> bits;
  for (int i = 0; i < 20000; ++i) {
    float value;
    const uint32_t b = bits(random);
    std::memcpy(&value, &b, sizeof value);
    // Random bits also give infinities and NaN, and a NaN would never compare equal.
    if (!std::isfinite(value)) continue;
    // The extra byte is for the terminator, which the test itself puts at the end that
    // formatNumber returns.
    char text[kMaxNumberLength + 1];
    *formatNumber(text, value) = '\0';
    ASSERT_EQ(std::strtof(text, nullptr), value) << text;
    ASSERT_EQ(static_cast<float>(scan(text)), value) << text;
  }
}

}  // namespace
}  // namespace tarquel::svg
