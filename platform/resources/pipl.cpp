/*
 * Decodes a plug-in property list into the three values a host needs, and turns four-character
 * codes into readable text for error messages. readPipl checks the layout and the property count,
 * then walks the properties in one pass, taking each header, its data and its padding whether or
 * not the key is known. Properties with other keys are skipped, and the result is built only after
 * all three required ones have been found.
 */
#include <cstdio>
#include <optional>

#include "platform/resources/parsers_p.h"

namespace tarquel::res {
namespace {

constexpr uint32_t kKindKey = fourCharCode("kind");
constexpr uint32_t kVersionKey = fourCharCode("ivrs");
constexpr uint32_t kEntryKey = fourCharCode("wx86");
// vendor code, key, id, length
constexpr size_t kPropertyHeaderBytes = 16;

uint32_t readCode(std::span<const std::byte> data) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= std::to_integer<uint32_t>(data[i]) << (8 * i);
  return value;
}

// The characters before the first NUL of a property's data.
std::string entryName(std::span<const std::byte> data) {
  std::string name;
  for (const std::byte b : data) {
    if (b == std::byte{0}) break;
    name += static_cast<char>(b);
  }
  return name;
}

}  // namespace

std::string describeFourCharCode(uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>(code >> shift);
    if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      // Holds the four characters of an escape such as \x0A and the terminating NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return text;
}

Pipl readPipl(ByteReader& data) {
  const uint16_t layout = data.u16("layout word");
  const uint32_t version = data.u32("layout version");
  if (layout != 1 || version != 0) {
    data.fail("unknown property list layout " + std::to_string(layout) + " version " +
              std::to_string(version) + " (expected 1 and 0)");
  }
  const uint32_t count = data.u32("property count");
  // Each property takes at least its 16-byte header, so 40 bytes left allow a count of 2 at most;
  // a larger count fails before the loop starts.
  if (count > data.remaining() / kPropertyHeaderBytes) {
    data.fail("the property count " + std::to_string(count) + " cannot fit in the " +
              std::to_string(data.remaining()) + " bytes left");
  }
  // Optionals tell a missing property from one whose value is 0, which is accepted.
  std::optional<uint32_t> kind;
  std::optional<int32_t> interfaceVersion;
  std::optional<std::string> entry;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string field = "property " + std::to_string(i + 1);
    data.u32(field + " vendor");
    const uint32_t key = data.u32(field + " key");
    data.u32(field + " id");
    const uint32_t length = data.u32(field + " length");
    const std::string named = field + " '" + describeFourCharCode(key) + "'";
    if (length > data.remaining()) {
      data.fail(named + " length " + std::to_string(length) + " runs past the end (" +
                std::to_string(data.remaining()) + " bytes left)");
    }
    const auto value = data.take(length, named + " data");
    // Data is padded to a multiple of 4: a length of 5 skips 3 bytes, and the outer remainder
    // makes a length of 8 skip none instead of 4.
    data.take((4 - length % 4) % 4, named + " padding");
    const auto once = [&](bool seen) {
      if (seen) data.fail(named + " is given twice");
    };
    // The length is checked first because readCode reads four bytes without a check of its own.
    const auto fourBytes = [&] {
      if (length != 4) data.fail(named + " has " + std::to_string(length) + " bytes, not 4");
      return readCode(value);
    };
    if (key == kKindKey) {
      once(kind.has_value());
      kind = fourBytes();
    } else if (key == kVersionKey) {
      once(interfaceVersion.has_value());
      interfaceVersion = static_cast<int32_t>(fourBytes());
    } else if (key == kEntryKey) {
      once(entry.has_value());
      entry = entryName(value);
      // An entry is empty when its data has no bytes or starts with a NUL; refusing both keeps
      // Pipl's promise of a non-empty name.
      if (entry->empty()) data.fail(named + " holds an empty entry name");
    }
  }
  if (!kind) data.fail("no 'kind' property");
  if (!interfaceVersion) data.fail("no 'ivrs' property");
  if (!entry) data.fail("no 'wx86' property (the entry name)");
  return {*kind, *interfaceVersion, std::move(*entry)};
}

}  // namespace tarquel::res
