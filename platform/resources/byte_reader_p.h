// ByteReader: little-endian reads from a byte buffer that never go past its end. Every read
// that does not fit, and every fault a parser reports through fail, throws ResourceError with
// the reader's description ("tarquel.res: DIALOG 16010") in front of the fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarquel::res {

// A resource type or name as a .res file stores it: a 16-bit ordinal, or a string.
struct NameOrOrdinal {
  bool isOrdinal = true;
  uint16_t ordinal = 0;
  std::string name;  // UTF-8; empty for an ordinal

  // "16010" or "\"PIPL\"", for messages.
  std::string describe() const;
};

class ByteReader {
 public:
  // The reader does not own the bytes; they must outlive it.
  ByteReader(std::span<const std::byte> bytes, std::string description);

  size_t offset() const { return offset_; }
  size_t remaining() const { return bytes_.size() - offset_; }
  bool atEnd() const { return offset_ == bytes_.size(); }
  const std::string& description() const { return description_; }

  // Each read names the field it reads, for the message when it does not fit.
  uint8_t u8(std::string_view field);
  uint16_t u16(std::string_view field);
  uint32_t u32(std::string_view field);
  int16_t i16(std::string_view field) { return static_cast<int16_t>(u16(field)); }
  int32_t i32(std::string_view field) { return static_cast<int32_t>(u32(field)); }
  // The next n bytes; throws when fewer remain.
  std::span<const std::byte> take(size_t n, std::string_view field);
  // Skips to the next multiple of 4 from the start of the buffer, or to its end when the
  // padding is cut off there.
  void alignTo4();

  // A zero-terminated UTF-16 string, as UTF-8 without its terminator; throws when the buffer
  // ends before the terminator.
  std::string zeroTerminated(std::string_view field);
  // count UTF-16 units, as UTF-8.
  std::string counted(size_t count, std::string_view field);
  // 0xFFFF followed by an ordinal, or else a zero-terminated string.
  NameOrOrdinal nameOrOrdinal(std::string_view field);

  // Throws ResourceError("<description>: <fault>").
  [[noreturn]] void fail(std::string_view fault) const;

 private:
  void need(size_t n, std::string_view field) const;

  std::span<const std::byte> bytes_;
  size_t offset_ = 0;
  std::string description_;
};

}  // namespace tarquel::res
