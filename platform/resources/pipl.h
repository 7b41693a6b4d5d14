// The plug-in property list: what a host reads from a plug-in before it loads it.
#pragma once

#include <cstdint>
#include <string>

namespace tarquel::res {

// A four-character code as a 32-bit number, first character in the high byte: 'SPEA' is
// 0x53504541. A property list stores it little-endian, so its bytes appear reversed.
constexpr uint32_t fourCharCode(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
         uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

// The kind of a plug-in that a host of this suite architecture loads.
inline constexpr uint32_t kPluginKindSPEA = fourCharCode("SPEA");
// The interface version such a plug-in declares.
inline constexpr int32_t kPluginInterfaceVersion = 2;

// The three properties a host needs: the kind ('kind'), the interface version ('ivrs') and
// the name of the exported entry point ('wx86').
struct Pipl {
  uint32_t kind = 0;
  int32_t interfaceVersion = 0;
  std::string entryName;  // never empty
};

// "SPEA" for 0x53504541; bytes that are not printable ASCII as "\xNN".
std::string describeFourCharCode(uint32_t code);

}  // namespace tarquel::res
