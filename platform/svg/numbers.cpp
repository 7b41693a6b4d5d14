/*
 * Turns SVG text into numbers, flags and lengths, and floats back into text. The scanner's methods
 * share one position in the text and move it forward past what they read. number() gathers digits
 * in a single pass, converts short decimals directly and leaves the rest to the general
 * conversion. readLength runs a scanner over trimmed text to split a number from its unit, and
 * inPixels scales the pair. The scanner reports bad input by throwing SvgError, while readLength
 * and inPixels return an empty optional.
 */
#include "platform/svg/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/charconv/float_chars.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void NumberScanner::skipSpace() {
  while (!atEnd() && isSpace(peek())) advance();
}

// Takes one comma at most: of ",,5" the second comma stays, and number() then fails on it.
void NumberScanner::skipCommaSpace() {
  skipSpace();
  if (!atEnd() && peek() == ',') {
    advance();
    skipSpace();
  }
}

// Looks at one character only, so a lone "-" or "." passes here and still makes number() throw.
bool NumberScanner::atNumber() const {
  if (atEnd()) return false;
  const char c = peek();
  return isDigit(c) || c == '-' || c == '+' || c == '.';
}

double NumberScanner::number() {
  const size_t start = pos_;
  size_t i = pos_;
  const size_t n = text_.size();
  const bool negative = i < n && text_[i] == '-';
  if (i < n && (text_[i] == '+' || text_[i] == '-')) ++i;
  // Digits gathered as an integer and a power of ten, for the exact quick conversion below.
  uint64_t mantissa = 0;
  int64_t digitCount = 0;  // 64 bits: no text is long enough to overflow them
  int64_t scale = 0;
  const auto digit = [&](char c) {
    // Nineteen digits always fit in 64 bits. Later ones are counted but not gathered, and a count
    // above 19 rules out the quick conversion.
    if (digitCount < 19) mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    ++digitCount;
  };
  const size_t integer = i;
  while (i < n && isDigit(text_[i])) digit(text_[i++]);
  bool digits = i > integer;
  if (i < n && text_[i] == '.') {
    const size_t fraction = ++i;
    while (i < n && isDigit(text_[i])) {
      digit(text_[i++]);
      --scale;
    }
    // Digits on either side of the point are enough: "5." and ".5" are numbers, "." is not.
    digits = digits || i > fraction;
  }
  if (!digits) fail("expected a number");
  bool negativeExponent = false;
  int64_t exponent = 0;
  // An exponent counts only when digits follow the "e", so "1em" is the number 1 and a unit.
  if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
    size_t j = i + 1;
    const bool sign = j < n && (text_[j] == '+' || text_[j] == '-');
    const bool minus = sign && text_[j] == '-';
    if (sign) ++j;
    if (j < n && isDigit(text_[j])) {
      negativeExponent = minus;
      // The exponent stops growing at six digits, so it cannot overflow, yet its remaining digits
      // are still consumed.
      for (i = j; i < n && isDigit(text_[i]); ++i)
        if (exponent < 100000) exponent = exponent * 10 + (text_[i] - '0');
      if (minus) exponent = -exponent;
    }
  }
  pos_ = i;

  // Up to 2^53 and 10^22 both factors are exact doubles, so one multiplication or division
  // rounds correctly: the common short decimals need no general conversion.
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const int64_t power = scale + exponent;
  // For "1.5e3" the mantissa is 15, scale -1 and exponent 3, so power is 2 and the result 15 * 100
  // = 1500.
  if (digitCount <= 19 && mantissa <= (uint64_t{1} << 53) && power >= -22 && power <= 22) {
    const double m = static_cast<double>(mantissa);
    const double value = power < 0 ? m / kPowersOfTen[-power] : m * kPowersOfTen[power];
    return negative ? -value : value;
  }

  // from_chars takes no leading plus sign.
  const size_t from = text_[start] == '+' ? start + 1 : start;
  double value = 0;
  const auto result = chars::fromChars(text_.data() + from, text_.data() + i, value);
  if (result.ec == std::errc::result_out_of_range) {
    pos_ = start;
    // The sign of the written exponent tells too large from too small: the first fails with pos_
    // back at the start, the second becomes a zero that keeps its sign, with pos_ after the
    // number.
    if (!negativeExponent) fail("number out of range");
    pos_ = i;
    return negative ? -0.0 : 0.0;
  }
  if (result.ec != std::errc() || result.ptr != text_.data() + i) {
    pos_ = start;
    fail("expected a number");
  }
  return value;
}

// Reads a single character, so flags may be run together: "01" is two of them.
bool NumberScanner::flag() {
  if (atEnd() || (peek() != '0' && peek() != '1')) fail("expected a flag (0 or 1)");
  const bool value = peek() == '1';
  advance();
  return value;
}

void NumberScanner::fail(std::string_view what) const {
  throw SvgError(std::string(what) + " at character " + std::to_string(position()));
}

std::optional<WrittenLength> readLength(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  NumberScanner in(text);
  WrittenLength length;
  try {
    length.number = in.number();
  } catch (const SvgError&) {
    return std::nullopt;
  }
  for (; !in.atEnd(); in.advance()) {
    const char c = in.peek();
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && c != '%') return std::nullopt;
    // Setting bit 0x20 makes an ASCII letter lower case, so "PX" matches "px" in inPixels. A space
    // is refused above, so "10 px" is no length.
    length.unit += letter ? static_cast<char>(c | 0x20) : c;
  }
  if (length.unit.find('%') != std::string::npos && length.unit != "%") return std::nullopt;
  return length;
}

// Based on 96 pixels to the inch: 72pt gives 96. Units with no fixed size here, such as "em" or
// "%", give nullopt.
std::optional<double> inPixels(const WrittenLength& length) {
  const double v = length.number;
  const std::string& unit = length.unit;
  if (unit.empty() || unit == "px") return v;
  if (unit == "in") return v * 96;
  if (unit == "cm") return v * 96 / 2.54;
  if (unit == "mm") return v * 96 / 25.4;
  if (unit == "q") return v * 96 / 101.6;
  if (unit == "pt") return v * 96 / 72;
  if (unit == "pc") return v * 16;
  return std::nullopt;
}

char* formatNumber(char* out, float value) {
  // Negative zero also compares equal to 0, so it is written as "0" without a sign.
  if (value == 0) {
    *out = '0';
    return out + 1;
  }
  return chars::toChars(out, out + kMaxNumberLength, value).ptr;
}

}  // namespace tarquel::svg
