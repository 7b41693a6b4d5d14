/*
 * Converts between a 32-bit code and its four characters one byte at a time, top byte first, with
 * the same printable test both ways, so text made by fourCharText parses back to the same code.
 */
#include "platform/actions/four_char_code.h"

#include <cstdio>

namespace tarquel::actions {

namespace {

bool isPrintable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

std::optional<std::string> fourCharText(uint32_t code) {
  std::string text(4, ' ');
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<unsigned char>(code >> (24 - 8 * i));
    if (!isPrintable(c)) return std::nullopt;
    text[static_cast<size_t>(i)] = static_cast<char>(c);
  }
  return text;
}

std::optional<uint32_t> parseFourCharCode(std::string_view text) {
  if (text.size() != 4) return std::nullopt;
  uint32_t code = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!isPrintable(c)) return std::nullopt;
    code = (code << 8) | c;
  }
  return code;
}

std::string describeCode(uint32_t code) {
  if (auto text = fourCharText(code)) return "'" + *text + "'";
  // Room for "0x", eight digits and the closing null: 2 + 8 + 1 = 11.
  char hex[11];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(code));
  return hex;
}

}  // namespace tarquel::actions
