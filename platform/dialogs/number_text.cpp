#include "platform/dialogs/number_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/charconv/float_chars.h"

namespace tarquel::dialogs {

namespace {

// The shortest fixed-point text that reads back as value: the digits a user sees.
std::string shortestFixed(float value) {
  char buffer[64];  // FLT_MAX is 39 digits before the point; fixed notation never needs more
  auto [end, error] = chars::toChars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Rounds the unsigned decimal text digits (digits, optionally '.' and more digits) to
// decimals places, half away from zero, padding with zeros.
std::string roundDecimalText(const std::string& digits, int32_t decimals) {
  std::string whole = digits;
  std::string fraction;
  if (auto point = digits.find('.'); point != std::string::npos) {
    whole = digits.substr(0, point);
    fraction = digits.substr(point + 1);
  }
  const bool roundUp = static_cast<int32_t>(fraction.size()) > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  std::string all = whole + fraction;
  if (roundUp) {
    int i = static_cast<int>(all.size()) - 1;
    for (; i >= 0 && all[i] == '9'; --i) all[i] = '0';
    if (i >= 0) {
      ++all[i];
    } else {
      all.insert(all.begin(), '1');
    }
  }
  const size_t wholeLength = all.size() - decimals;
  return decimals == 0 ? all : all.substr(0, wholeLength) + "." + all.substr(wholeLength);
}

bool isZeroText(const std::string& text) {
  return text.find_first_not_of("0.") == std::string::npos;
}

// The rounded text without a sign for zero.
std::string roundedText(float value, int32_t decimals) {
  const std::string magnitude = roundDecimalText(shortestFixed(std::fabs(value)), decimals);
  return (std::signbit(value) && !isZeroText(magnitude)) ? "-" + magnitude : magnitude;
}

}  // namespace

float roundToDecimals(float value, int32_t decimals) {
  const std::string text = roundedText(value, decimals);
  float rounded = 0;
  auto [end, error] = chars::fromChars(text.data(), text.data() + text.size(), rounded);
  // Rounding FLT_MAX up can leave the float range; the value then stays as it was.
  return (error == std::errc() && end == text.data() + text.size()) ? rounded : value;
}

std::string formatNumber(float value, int32_t decimals) { return roundedText(value, decimals); }

std::optional<float> parseNumber(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would also take "inf", "nan" and hexadecimal; a number starts with a digit or
  // a point here.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
    return std::nullopt;
  }
  float value = 0;
  auto [end, error] = chars::fromChars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace tarquel::dialogs
