// Floats and doubles to text and back, exactly as std::to_chars and std::from_chars give them.
// The standard library of the browser build (emscripten's libc++ 13) has those for integers
// only; there the functions below are our own (float_chars.cpp), elsewhere the standard
// library's. Tests check that both give the same text and the same numbers.
#pragma once

#include <charconv>
#include <concepts>

namespace tarquel::chars {

// Our own conversions, with the standard library's contracts.
namespace own {
// The shortest text that reads back as value, in fixed or scientific notation, whichever is
// shorter (fixed on a tie); the closest such text, ties to an even last digit. "inf", "nan".
std::to_chars_result toChars(char* first, char* last, float value);
// As above, in the notation of format: fixed or scientific (others give invalid_argument).
std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format);
// As std::printf with %.<precision>e, %.<precision>f or %.<precision>g.
std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format, int precision);
// The number at first in general notation (other formats give invalid_argument): an optional
// '-', digits with an optional point and exponent, or "inf", "infinity", "nan", "nan(...)" in
// any case; rounded to nearest. result_out_of_range when it overflows to infinity or
// underflows to zero, value then left as it was; invalid_argument when first holds no number.
std::from_chars_result fromChars(const char* first, const char* last, float& value,
                                 std::chars_format format = std::chars_format::general);
std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);
}  // namespace own

#ifdef _LIBCPP_VERSION
using own::fromChars;
using own::toChars;
#else
inline std::to_chars_result toChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
inline std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format) {
  return std::to_chars(first, last, value, format);
}
inline std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format, int precision) {
  return std::to_chars(first, last, value, format, precision);
}
inline std::from_chars_result fromChars(const char* first, const char* last, float& value,
                                        std::chars_format format = std::chars_format::general) {
  return std::from_chars(first, last, value, format);
}
inline std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) {
  return std::from_chars(first, last, value, format);
}
#endif

// Integers, which every standard library converts: std::from_chars itself, so that code
// generic over the kind of number reads each through fromChars.
template <std::integral Integer>
std::from_chars_result fromChars(const char* first, const char* last, Integer& value, int base = 10) {
  return std::from_chars(first, last, value, base);
}

}  // namespace tarquel::chars
