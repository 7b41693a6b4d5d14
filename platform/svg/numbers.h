// Reading and writing the numbers of SVG attributes, independent of the C locale.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarquel::svg {

// Reads the number lists of path data, transforms, points and view boxes. Every fault throws
// SvgError with the fault and its character position (1-based) in the text.
class NumberScanner {
public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  // The next character; requires !atEnd().
  char peek() const { return text_[pos_]; }
  void advance() { ++pos_; }
  // 1-based position of the next character, for messages.
  size_t position() const { return pos_ + 1; }

  // Skips white space (space, tab, line feed, form feed, carriage return).
  void skipSpace();
  // Skips white space with at most one comma in it.
  void skipCommaSpace();
  // True when a number starts here: a digit, a sign or a point.
  bool atNumber() const;
  // Reads a number: sign, digits, fraction, exponent ("-1.5e-3", ".5"; ".5.5" is two numbers).
  // Throws when there is none or it is beyond the range of a double; a value below the
  // smallest double reads as 0.
  double number();
  // Reads an arc flag: the single character 0 or 1, which need not be followed by a separator.
  bool flag();
  // Throws SvgError("<what> at character N").
  [[noreturn]] void fail(std::string_view what) const;

private:
  std::string_view text_;
  size_t pos_ = 0;
};

// A length as written: a number and the letters or '%' right after it, white space around
// both allowed ("1e2mm", " 100 ", "100PX", "12q", "10em"). unit is lower-cased, empty when
// there is none.
struct WrittenLength {
  double number = 0;
  std::string unit;
};

// nullopt for any other text ("", "auto", "100 px", "10e3e", a number beyond a double).
std::optional<WrittenLength> readLength(std::string_view text);

// The length in CSS pixels when its unit is absolute: none or px, pt, pc, in, cm, mm and q (a
// quarter-millimetre), 96 pixels and 72 points to the inch. nullopt for any other unit.
std::optional<double> inPixels(const WrittenLength& length);

// The most characters formatNumber writes ("-1.17549435e-38" has 15).
inline constexpr size_t kMaxNumberLength = 24;

// Writes the shortest text that reads back as the same float ("0.1", "1e+20", "-3.25"), with
// a point as decimal separator whatever the locale, and "0" for minus zero, to out, which has
// room for kMaxNumberLength characters. Requires a finite value. Returns the end of the text.
char* formatNumber(char* out, float value);

}  // namespace tarquel::svg
