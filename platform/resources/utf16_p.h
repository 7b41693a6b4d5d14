// UTF-16 little-endian text, as resources store it, turned into UTF-8.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarquel::res {

// The UTF-8 form of the code units. A surrogate without its partner becomes U+FFFD, as
// Windows shows it; every other unit, NUL included, is kept.
std::string utf8FromUtf16(std::span<const uint16_t> units);

}  // namespace tarquel::res
