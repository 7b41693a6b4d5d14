/*
 * Reads little-endian numbers, byte runs and UTF-16 strings through one offset that moves along a
 * bounded buffer. Each read checks that its bytes are there before it moves the offset, so the
 * offset never passes the end and remaining() cannot wrap below zero.
 */
#include <vector>

#include "platform/resources/byte_reader_p.h"
#include "platform/resources/resource_error.h"
#include "platform/resources/utf16_p.h"

namespace tarquel::res {

std::string NameOrOrdinal::describe() const {
  return isOrdinal ? std::to_string(ordinal) : "\"" + name + "\"";
}

ByteReader::ByteReader(std::span<const std::byte> bytes, std::string description)
    : bytes_(bytes), description_(std::move(description)) {}

void ByteReader::fail(std::string_view fault) const {
  throw ResourceError(description_ + ": " + std::string(fault));
}

void ByteReader::need(size_t n, std::string_view field) const {
  // Compared with what remains, because offset_ + n could overflow for a huge n.
  if (n > remaining()) {
    fail("truncated: " + std::string(field) + " needs " + std::to_string(n) + " bytes at offset " +
         std::to_string(offset_) + ", " + std::to_string(remaining()) + " left");
  }
}

uint8_t ByteReader::u8(std::string_view field) {
  need(1, field);
  return std::to_integer<uint8_t>(bytes_[offset_++]);
}

uint16_t ByteReader::u16(std::string_view field) {
  // The low byte comes first: 34 12 reads as 0x1234.
  need(2, field);
  const auto value = static_cast<uint16_t>(std::to_integer<unsigned>(bytes_[offset_]) |
                                           std::to_integer<unsigned>(bytes_[offset_ + 1]) << 8);
  offset_ += 2;
  return value;
}

uint32_t ByteReader::u32(std::string_view field) {
  need(4, field);
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= std::to_integer<uint32_t>(bytes_[offset_ + i]) << (8 * i);
  offset_ += 4;
  return value;
}

std::span<const std::byte> ByteReader::take(size_t n, std::string_view field) {
  need(n, field);
  const auto part = bytes_.subspan(offset_, n);
  offset_ += n;
  return part;
}

void ByteReader::alignTo4() {
  // At offset 5 the padding is 3; at offset 8 the outer remainder turns 4 into 0.
  const size_t padding = (4 - offset_ % 4) % 4;
  offset_ = padding > remaining() ? bytes_.size() : offset_ + padding;
}

std::string ByteReader::zeroTerminated(std::string_view field) {
  std::vector<uint16_t> units;
  const size_t start = offset_;
  while (true) {
    // Tested before u16 would fail, so the message gives the string's start. A single leftover
    // byte also counts as a missing terminator.
    if (remaining() < 2) {
      fail(std::string(field) + " starting at offset " + std::to_string(start) +
           " is not terminated before the end");
    }
    const uint16_t unit = u16(field);
    if (unit == 0) break;
    units.push_back(unit);
  }
  return utf8FromUtf16(units);
}

std::string ByteReader::counted(size_t count, std::string_view field) {
  // Halving what remains avoids overflow in count * 2 and bounds the count before memory is
  // allocated: 7 bytes left allow 3 units.
  if (count > remaining() / 2) {
    fail(std::string(field) + " of " + std::to_string(count) + " characters at offset " +
         std::to_string(offset_) + " runs past the end (" + std::to_string(remaining()) +
         " bytes left)");
  }
  std::vector<uint16_t> units(count);
  for (auto& unit : units) unit = u16(field);
  return utf8FromUtf16(units);
}

NameOrOrdinal ByteReader::nameOrOrdinal(std::string_view field) {
  const size_t start = offset_;
  if (u16(field) == 0xFFFF) return {true, u16(field), {}};
  // The unit just read belongs to the string, or is the terminator of an empty one, so it is read
  // again. FF FF 8A 3E, by contrast, is the ordinal 16010.
  offset_ = start;
  return {false, 0, zeroTerminated(field)};
}

}  // namespace tarquel::res
