// Four-character codes (keys, type and unit codes) as text: 'fltr' is the number 0x666C7472
// and the text "fltr".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarquel::actions {

// The four bytes of code, most significant first, as text when each is printable ASCII
// (0x20 to 0x7E); otherwise nullopt.
std::optional<std::string> fourCharText(uint32_t code);

// The code whose four characters are text; nullopt unless text is exactly four printable
// ASCII characters.
std::optional<uint32_t> parseFourCharCode(std::string_view text);

// For messages: the code's four characters in single quotes, or its hexadecimal value
// (0x0000000A) when a byte is not printable.
std::string describeCode(uint32_t code);

}  // namespace tarquel::actions
