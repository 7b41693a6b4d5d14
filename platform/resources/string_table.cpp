/*
 * Reads one block of sixteen length-prefixed strings into the caller's map, keyed by string id.
 */
#include "platform/resources/parsers_p.h"

namespace tarquel::res {

void readStringBlock(ByteReader& data, uint16_t block, std::map<uint32_t, std::string>& strings) {
  // Block 2 starts at id 16; block 0 would wrap, so ResourceSet::add refuses it first.
  const uint32_t first = (uint32_t(block) - 1) * 16;
  for (uint32_t index = 0; index < 16; ++index) {
    const std::string field = "string " + std::to_string(first + index);
    const uint16_t length = data.u16(field + " length");
    std::string text = data.counted(length, field);
    if (!text.empty()) strings.emplace(first + index, std::move(text));
  }
}

}  // namespace tarquel::res
