/*
 * Checks how numbers are rounded, written and read as decimal text. One table drives both the
 * rounding and the formatting, so the float and its text must agree, and two lists set the border
 * between text that is a number and text that is refused.
 */
#include "platform/dialogs/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarquel::dialogs {
namespace {

struct Rounding {
  float value;
  int32_t decimals;
  float rounded;
  const char* text;
};

TEST(NumberText, RoundsHalfAwayFromZeroAsTheDecimalTextReads) {
  const Rounding cases[] = {
      {0.35f, 1, 0.4f, "0.4"},      // the float lies just below 0.35
      {2.675f, 2, 2.68f, "2.68"},   // and just below 2.675
      {0.25f, 1, 0.3f, "0.3"},
      {-0.25f, 1, -0.3f, "-0.3"},
      {0.5f, 0, 1.0f, "1"},
      {-0.5f, 0, -1.0f, "-1"},
      {99.95f, 1, 100.0f, "100.0"},
      {9.999f, 2, 10.0f, "10.00"},
      {25.0f, 1, 25.0f, "25.0"},
      {-0.04f, 1, 0.0f, "0.0"},     // no negative zero
      {1e-7f, 2, 0.0f, "0.00"},
      {123456.7f, 0, 123457.0f, "123457"},
      {0.1f, 6, 0.1f, "0.100000"},
  };
  for (const Rounding& c : cases) {
    const float rounded = roundToDecimals(c.value, c.decimals);
    EXPECT_EQ(rounded, c.rounded) << c.value << " to " << c.decimals;
    // The equality above cannot tell -0 from 0, so the sign bit is checked separately.
    EXPECT_FALSE(std::signbit(rounded) && rounded == 0) << c.value;
    EXPECT_EQ(formatNumber(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
  }
}

TEST(NumberText, RoundingTheLargestFloatUpKeepsItInRange) {
  // Rounding works on decimal digits, and a last digit rounded up could pass the largest float and
  // become infinity.
  EXPECT_TRUE(std::isfinite(roundToDecimals(3.4028235e38f, 0)));
}

TEST(NumberText, ReadsDecimalNumbersWithBlanksSignAndExponent) {
  const std::pair<const char*, float> numbers[] = {
      {"12.5", 12.5f}, {" -3 ", -3.0f}, {"+.5", 0.5f}, {"1e2", 100.0f}, {"1.", 1.0f}, {"\t0.35\n", 0.35f},
      {"-0", 0.0f}};
  for (const auto& [text, value] : numbers) {
    ASSERT_TRUE(parseNumber(text).has_value()) << text;
    EXPECT_EQ(*parseNumber(text), value) << text;
  }
}

TEST(NumberText, RefusesWhatIsNoNumber) {
  // Some of these are accepted by the C library's strtof: "inf", "nan" and "0x10". "1e50" is well
  // formed but too large for a float.
  for (const char* text : {"", " ", "abc", "1,5", "inf", "-inf", "nan", "0x10", "+-1", "--1", "12a", "1 2",
                           "1e50", ".", "-", "e5"}) {
    EXPECT_FALSE(parseNumber(text).has_value()) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace tarquel::dialogs
