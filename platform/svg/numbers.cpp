#include "platform/svg/numbers.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void NumberScanner::skipSpace() {
  while (!atEnd() && isSpace(peek())) advance();
}

void NumberScanner::skipCommaSpace() {
  skipSpace();
  if (!atEnd() && peek() == ',') {
    advance();
    skipSpace();
  }
}

bool NumberScanner::atNumber() const {
  if (atEnd()) return false;
  const char c = peek();
  return isDigit(c) || c == '-' || c == '+' || c == '.';
}

double NumberScanner::number() {
  const size_t start = pos_;
  size_t i = pos_;
  const size_t n = text_.size();
  if (i < n && (text_[i] == '+' || text_[i] == '-')) ++i;
  const size_t mantissa = i;
  while (i < n && isDigit(text_[i])) ++i;
  bool digits = i > mantissa;
  if (i < n && text_[i] == '.') {
    const size_t fraction = ++i;
    while (i < n && isDigit(text_[i])) ++i;
    digits = digits || i > fraction;
  }
  if (!digits) fail("expected a number");
  bool negativeExponent = false;
  // An exponent counts only when digits follow the "e", so "1em" is the number 1 and a unit.
  if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text_[j] == '+' || text_[j] == '-')) {
      negativeExponent = text_[j] == '-';
      ++j;
    }
    if (j < n && isDigit(text_[j])) {
      i = j;
      while (i < n && isDigit(text_[i])) ++i;
    } else {
      negativeExponent = false;
    }
  }
  // from_chars takes no leading plus sign.
  const size_t from = text_[start] == '+' ? start + 1 : start;
  double value = 0;
  const auto result = std::from_chars(text_.data() + from, text_.data() + i, value);
  if (result.ec == std::errc::result_out_of_range) {
    if (!negativeExponent) fail("number out of range");
    value = text_[start] == '-' ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != text_.data() + i) {
    fail("expected a number");
  }
  pos_ = i;
  return value;
}

bool NumberScanner::flag() {
  if (atEnd() || (peek() != '0' && peek() != '1')) fail("expected a flag (0 or 1)");
  const bool value = peek() == '1';
  advance();
  return value;
}

void NumberScanner::fail(std::string_view what) const {
  throw SvgError(std::string(what) + " at character " + std::to_string(position()));
}

std::string formatNumber(float value) {
  if (value == 0) return "0";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace tarquel::svg
