// A gzip file made to unpack to far more than it holds, for the tests and benchmarks of its
// refusal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarquel::svg::testing {

// Bits written as DEFLATE has them: values least significant bit first, Huffman codes most
// significant bit first.
class DeflateBits {
 public:
  void value(uint32_t v, int count) {
    for (int i = 0; i < count; ++i) bit((v >> i) & 1);
  }
  void code(uint32_t c, int length) {
    for (int i = length - 1; i >= 0; --i) bit((c >> i) & 1);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  void bit(uint32_t b) {
    if (count_ % 8 == 0) bytes_ += '\0';
    bytes_.back() = static_cast<char>(static_cast<unsigned char>(bytes_.back()) | (b << (count_ % 8)));
    ++count_;
  }
  std::string bytes_;
  size_t count_ = 0;
};

// A gzip file of one block that unpacks to prefix, a space and `matches` times 258 more, then
// suffix: each 258 spaces in two bits (the length 258 has a code of one bit, as has the one
// distance), about 1032 bytes unpacked for each packed one. The trailer gives `says` as the
// unpacked size, and no checksum: the file is meant to be refused before that is checked.
inline std::string gzipBomb(const std::string& prefix, size_t matches, const std::string& suffix, uint32_t says) {
  DeflateBits out;
  out.value(1, 1);   // the last block
  out.value(2, 2);   // dynamic codes
  out.value(29, 5);  // 286 literal and length codes
  out.value(0, 5);   // one distance code
  out.value(14, 4);  // 18 code length codes, in the order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1
  // The code lengths' own code: the lengths 1, 9 and 10 and a run of zeros (18), two bits each.
  for (const uint32_t length : {0, 0, 2, 0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2}) out.value(length, 3);
  const auto length = [&](uint32_t symbol) { out.code(symbol == 1 ? 0 : symbol == 9 ? 1 : symbol == 10 ? 2 : 3, 2); };
  // The bytes 0 to 254 in 9 bits, 255 and the end of the block (256) in 10, the codes 257 to
  // 284 unused, the length 258 (285) in 1; the distance 1 in 1.
  for (int b = 0; b < 255; ++b) length(9);
  length(10);
  length(10);
  length(18);
  out.value(28 - 11, 7);
  length(1);
  length(1);
  // The canonical codes of these lengths: 285 is 0, a byte b below 255 is 256 + b, 255 is
  // 1022 and 256 is 1023.
  const auto literal = [&](unsigned char b) { b < 255 ? out.code(256 + b, 9) : out.code(1022, 10); };
  for (const char c : prefix) literal(static_cast<unsigned char>(c));
  literal(' ');
  for (size_t i = 0; i < matches; ++i) out.code(0, 2);  // the length 258, then the distance 1
  for (const char c : suffix) literal(static_cast<unsigned char>(c));
  out.code(1023, 10);

  std::string file("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  file += out.bytes();
  for (const uint32_t word : {uint32_t{0}, says})
    for (int i = 0; i < 4; ++i) file += static_cast<char>((word >> (8 * i)) & 0xFF);
  return file;
}

// The size that gzipBomb(prefix, matches, suffix, ...) unpacks to.
inline size_t gzipBombSize(const std::string& prefix, size_t matches, const std::string& suffix) {
  return prefix.size() + 1 + 258 * matches + suffix.size();
}

}  // namespace tarquel::svg::testing
