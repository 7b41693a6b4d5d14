/*
 * Hashes contents without holding a whole file in memory. contentHashOf feeds blocks to add, which
 * folds full 32-byte stripes into four lanes and keeps the remainder in tail_; value then mixes
 * lanes, total length and tail. How the bytes are split between calls does not change the result.
 */
#include "apps/common/file_stamp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <vector>

namespace tarquel::cli {

namespace {
constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;
constexpr uint64_t kPrime4 = 0x85EBCA77C2B2AE63ull;
constexpr uint64_t kPrime5 = 0x27D4EB2F165667C5ull;

// bits must lie between 1 and 63: a shift by 64 is undefined.
uint64_t rotateLeft(uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

// Little-endian reads, whatever the machine's order.
template <typename Word>
uint64_t readLittle(const unsigned char* p) {
  Word v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    for (size_t i = sizeof v; i-- > 0;) v = static_cast<Word>((v << 8) | p[i]);
  }
  return v;
}
uint64_t read64(const unsigned char* p) { return readLittle<uint64_t>(p); }
// Widened to 64 bits so that the multiplication in value does not wrap at 32.
uint64_t read32(const unsigned char* p) { return readLittle<uint32_t>(p); }

uint64_t round(uint64_t lane, uint64_t input) { return rotateLeft(lane + input * kPrime2, 31) * kPrime1; }
uint64_t mergeLane(uint64_t hash, uint64_t lane) { return (hash ^ round(0, lane)) * kPrime1 + kPrime4; }
}  // namespace

ContentHash::ContentHash() : lanes_{kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1} {}

void ContentHash::addStripe(const unsigned char* stripe) {
  for (int i = 0; i < 4; ++i) lanes_[i] = round(lanes_[i], read64(stripe + 8 * i));
}

void ContentHash::add(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t left = bytes.size();
  total_ += left;
  if (tailSize_ > 0) {
    // With 20 bytes held and 50 arriving, 12 complete the tail, 32 go in directly and 6 are kept.
    const size_t taken = std::min(left, sizeof tail_ - tailSize_);
    std::memcpy(tail_ + tailSize_, p, taken);
    tailSize_ += taken;
    p += taken;
    left -= taken;
    // Without this return the copy at the end would reset tailSize_ and drop the bytes held.
    if (tailSize_ < sizeof tail_) return;
    addStripe(tail_);
    tailSize_ = 0;
  }
  for (; left >= sizeof tail_; p += sizeof tail_, left -= sizeof tail_) addStripe(p);
  std::memcpy(tail_, p, left);
  tailSize_ = left;
}

// Works on a local hash, so more bytes may be added afterwards.
uint64_t ContentHash::value() const {
  uint64_t hash = kPrime5;
  // Below 32 bytes no stripe has reached the lanes, so they are left out.
  if (total_ >= sizeof tail_) {
    hash = rotateLeft(lanes_[0], 1) + rotateLeft(lanes_[1], 7) + rotateLeft(lanes_[2], 12) + rotateLeft(lanes_[3], 18);
    for (const uint64_t lane : lanes_) hash = mergeLane(hash, lane);
  }
  hash += total_;
  const unsigned char* p = tail_;
  const unsigned char* end = tail_ + tailSize_;
  // A tail of 15 bytes is taken as one group of 8, one of 4 and three single bytes.
  for (; end - p >= 8; p += 8) hash = rotateLeft(hash ^ round(0, read64(p)), 27) * kPrime1 + kPrime4;
  if (end - p >= 4) {
    hash = rotateLeft(hash ^ (read32(p) * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) hash = rotateLeft(hash ^ (*p * kPrime5), 11) * kPrime1;
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  return hash ^ (hash >> 32);
}

std::optional<uint64_t> contentHashOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // A block that the page cache hands over without the cost of a buffer as large as the file.
  std::vector<char> block(64 * 1024);
  ContentHash hash;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last read usually falls short and fails, yet its gcount bytes still count.
    hash.add(std::string_view(block.data(), static_cast<size_t>(in.gcount())));
  }
  // The loop also ends on a read error; only end of file proves that everything was hashed.
  if (!in.eof()) return std::nullopt;
  return hash.value();
}

}  // namespace tarquel::cli
