/*
 * Computes a SHA-1 digest in one call: the whole message is copied and padded in memory, each
 * 64-byte block is mixed into the five running words of h, and these are written out highest byte
 * first.
 */
#include "apps/studio/sha1.h"

#include <bit>
#include <string>

namespace tarquel::studio {

std::array<uint8_t, 20> sha1(std::string_view data) {
  uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  // The message, a one bit, zeros to 56 bytes past a multiple of 64, and its length in bits.
  std::string padded(data);
  // A 3-byte message fills one block of 64 bytes; one of 56 bytes leaves no room for the length
  // and takes two, 128 bytes.
  padded += static_cast<char>(0x80);
  while (padded.size() % 64 != 56) padded += '\0';
  const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  for (int k = 7; k >= 0; --k) padded += static_cast<char>(bits >> (8 * k));

  for (size_t block = 0; block < padded.size(); block += 64) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
      w[i] = 0;
      // Without the cast to uint8_t, a negative char would be sign-extended over the bytes already
      // gathered in w[i].
      for (int k = 0; k < 4; ++k) w[i] = (w[i] << 8) | static_cast<uint8_t>(padded[block + 4 * i + k]);
    }
    for (int i = 16; i < 80; ++i) w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
      uint32_t f = 0, k = 0;
      if (i < 20) {
        f = (b & c) | (~b & d);
        k = 0x5A827999;
      } else if (i < 40) {
        f = b ^ c ^ d;
        k = 0x6ED9EBA1;
      } else if (i < 60) {
        f = (b & c) | (b & d) | (c & d);
        k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d;
        k = 0xCA62C1D6;
      }
      const uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
      e = d;
      d = c;
      c = std::rotl(b, 30);
      b = a;
      a = next;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
  }
  std::array<uint8_t, 20> digest{};
  // Byte 5, for example, is h[1] >> 16: the second highest byte of the second word.
  for (int i = 0; i < 20; ++i) digest[i] = static_cast<uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

}  // namespace tarquel::studio
