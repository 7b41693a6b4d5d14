#include "platform/svg/gzip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/svg/svg_error.h"

namespace tarquel::svg {

namespace {

// CRC-32 of gzip (polynomial 0xEDB88320), eight bytes a step through eight tables ("slicing by
// eight"): table k gives a byte's effect k bytes further on, table 0 being the bytewise one.
uint32_t crc32(std::string_view data) {
  static const std::array<std::array<uint32_t, 256>, 8> tables = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[0][n] = c;
    }
    for (size_t k = 1; k < 8; ++k)
      for (uint32_t n = 0; n < 256; ++n) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    return t;
  }();
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(data[i])); };
  const auto word = [&](size_t i) { return byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24; };
  uint32_t c = 0xFFFFFFFFu;
  size_t i = 0;
  for (; data.size() - i >= 8; i += 8) {
    const uint32_t low = word(i) ^ c;
    const uint32_t high = word(i + 4);
    c = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^ tables[4][low >> 24] ^
        tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^ tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
  }
  for (; i < data.size(); ++i) c = tables[0][(c ^ byte(i)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The lengths and distances that the codes 257..285 and 0..29 stand for, before their extra bits.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
// Code 284 (index 27) has base 227 and five extra bits, so it could reach 258 as well; code 285
// gives 258 with no extra bits.
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                    33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
// The largest distance is code 29 with all 13 extra bits set: 24577 + 8191 = 32768, the DEFLATE
// window.
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// A drawing packed better than 256 to 1 is made to be a bomb: DEFLATE packs at most about 1032
// to 1, and drawings rarely better than 20 to 1. Any file may unpack to 16 MiB, and none to
// more than 1 GiB.
constexpr size_t kPackingRatio = 256;
constexpr size_t kMinUnpacked = size_t{16} << 20;
constexpr size_t kMaxUnpacked = size_t{1} << 30;

// Never returns, which is why decode can end in a call to it without a return value.
[[noreturn]] void corrupt(const char* what) { throw SvgError(std::string("not a sound gzip file: ") + what); }

// How much may be unpacked, and why, for the message that refuses more.
struct Limit {
  size_t bytes;
  std::string why;  // ", the most ..." or empty
};

[[noreturn]] void tooLarge(const Limit& limit) {
  throw SvgError("a gzip file that unpacks to more than " + sizeText(limit.bytes) + limit.why);
}

// DEFLATE's matches reach at most this far back.
constexpr size_t kWindow = 32768;

// The unpacked data as it grows, never past its limit. Room is made once for what the gzip
// trailer says, then in steps that double what is held (for members after the first, or a
// trailer that says too little) up to the limit, so that the text is not copied over and over
// and never held twice at more than the limit. An output that keeps only a window holds the
// last 32 to 64 KiB: it counts what a file unpacks to without holding it.
class Output {
 public:
  Output(std::string& out, const Limit& limit, size_t expected, bool windowOnly)
      : out_(out), limit_(limit), windowOnly_(windowOnly) {
    out_.reserve(windowOnly ? 2 * kWindow + 258 : std::min(expected, limit.bytes));
  }

  bool windowOnly() const { return windowOnly_; }
  // Bytes unpacked, those no longer held included.
  size_t size() const { return dropped_ + out_.size(); }
  // What is held from offset start on, of an output that holds all.
  std::string_view from(size_t start) const { return std::string_view(out_).substr(start); }
  void literal(char c) {
    room(1);
    out_ += c;
  }
  void append(std::string_view bytes) {
    room(bytes.size());
    out_.append(bytes);
  }
  // length bytes from distance back, which may overlap what they make.
  void copy(size_t distance, size_t length) {
    if (distance > out_.size()) corrupt("a distance reaches before the start");
    room(length);
    const size_t at = out_.size();
    out_.resize(at + length);
    char* const to = out_.data() + at;
    // The bytes repeat every distance: the first distance of them are copied from before, and
    // then what is made so far is copied on, doubling.
    size_t made = std::min(distance, length);
    std::memcpy(to, to - distance, made);
    while (made < length) {
      const size_t more = std::min(made, length - made);
      std::memcpy(to + made, to, more);
      made += more;
    }
  }

 private:
  void room(size_t more) {
    if (more > limit_.bytes - size()) tooLarge(limit_);
    if (windowOnly_ && out_.size() + more > 2 * kWindow) {
      dropped_ += out_.size() - kWindow;
      out_.erase(0, out_.size() - kWindow);
    }
    if (more > out_.capacity() - out_.size())
      out_.reserve(std::min(limit_.bytes, std::max(out_.size() + more, 2 * out_.capacity())));
  }

  std::string& out_;
  const Limit& limit_;
  bool windowOnly_;
  size_t dropped_ = 0;
};

// Reads the bits of a DEFLATE stream, least significant first.
class BitReader {
 public:
  BitReader(std::string_view data, size_t at) : data_(data), at_(at) {}

  // The first bit read becomes the lowest of the result: bits 1, 0, 1 give 5. With n of 0 nothing
  // is read and the result is 0, as for codes without extra bits.
  uint32_t bits(int n) {
    uint32_t value = 0;
    for (int i = 0; i < n; ++i) value |= static_cast<uint32_t>(bit()) << i;
    return value;
  }
  // A byte is fetched only when one of its bits is needed, so at() stands just after the last byte
  // used, and inflate can return it as the end of the stream.
  int bit() {
    if (count_ == 0) {
      if (at_ >= data_.size()) corrupt("it ends early");
      buffer_ = static_cast<unsigned char>(data_[at_++]);
      count_ = 8;
    }
    const int b = buffer_ & 1;
    buffer_ >>= 1;
    --count_;
    return b;
  }
  // To the next byte, for a stored block.
  void align() { count_ = 0; }
  size_t at() const { return at_; }
  // Moves by whole bytes and leaves buffered bits alone, so align() must come first. The
  // subtraction cannot wrap, since at_ never passes the end of the data.
  void skip(size_t n) {
    if (data_.size() - at_ < n) corrupt("it ends early");
    at_ += n;
  }
  std::string_view data() const { return data_; }

 private:
  std::string_view data_;
  size_t at_;
  unsigned buffer_ = 0;
  int count_ = 0;
};

// A canonical Huffman code from the lengths of its symbols' codes.
class Huffman {
 public:
  // Lengths must be at most 15, and 0 marks an unused symbol. symbols_ ends up sorted by code
  // length and, within a length, by symbol value, which is the order canonical codes are handed
  // out in.
  explicit Huffman(const std::vector<uint8_t>& lengths) : symbols_(lengths.size()) {
    for (const uint8_t length : lengths) ++counts_[length];
    counts_[0] = 0;
    // Codes still free at each length: they double with every added bit, less those taken. Below
    // zero means that two symbols would share a code. A remainder is accepted, so an incomplete or
    // even empty code can be built, and decode throws if an unassigned code turns up.
    int left = 1;
    for (int length = 1; length < 16; ++length) {
      left = 2 * left - counts_[length];
      if (left < 0) corrupt("a code is over-subscribed");
    }
    std::array<uint16_t, 16> offsets{};
    for (int length = 1; length < 15; ++length) offsets[length + 1] = offsets[length] + counts_[length];
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] != 0) symbols_[offsets[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }
  }

  // Grows the code bit by bit, keeping the first code of the current length and the index of its
  // symbol. With lengths {2, 1, 2}, symbols_ is {1, 0, 2}; reading 1, 1 finds no match at length 1
  // (code 1, one code from 0), then at length 2 has code 3, first 2, index 1, and returns
  // symbols_[1 + 3 - 2], symbol 2.
  int decode(BitReader& in) const {
    int code = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length < 16; ++length) {
      code |= in.bit();
      const int count = counts_[length];
      if (code - count < first) return symbols_[static_cast<size_t>(index + code - first)];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    corrupt("a code is not in its table");
  }

 private:
  std::array<uint16_t, 16> counts_{};
  std::vector<uint16_t> symbols_;
};

// All 288 symbols are needed to place the codes, although 286 and 287 are refused by inflateCodes.
// The 24 seven-bit codes make the eight-bit ones start at 24 * 2 = 0x30, and those 152 make the
// nine-bit ones start at (48 + 152) * 2 = 0x190, the values fixedSymbol writes.
const Huffman& fixedLiterals() {
  static const Huffman code = [] {
    std::vector<uint8_t> lengths(288, 8);
    for (size_t i = 144; i < 256; ++i) lengths[i] = 9;
    for (size_t i = 256; i < 280; ++i) lengths[i] = 7;
    return Huffman(lengths);
  }();
  return code;
}

// Thirty codes of five bits leave 30 and 31 unassigned, so decode finds no symbol for them.
const Huffman& fixedDistances() {
  static const Huffman code(std::vector<uint8_t>(30, 5));
  return code;
}

void inflateCodes(BitReader& in, Output& out, const Huffman& literals, const Huffman& distances) {
  while (true) {
    const int symbol = literals.decode(in);
    if (symbol < 256) {
      out.literal(static_cast<char>(symbol));
    } else if (symbol == 256) {
      return;
    } else {
      const size_t index = static_cast<size_t>(symbol - 257);
      if (index >= kLengthBase.size()) corrupt("a length code is out of range");
      const size_t length = kLengthBase[index] + in.bits(kLengthExtra[index]);
      const size_t d = static_cast<size_t>(distances.decode(in));
      if (d >= kDistanceBase.size()) corrupt("a distance code is out of range");
      out.copy(kDistanceBase[d] + in.bits(kDistanceExtra[d]), length);
    }
  }
}

void inflateDynamic(BitReader& in, Output& out) {
  const size_t literalCount = in.bits(5) + 257;
  const size_t distanceCount = in.bits(5) + 1;
  const size_t codeCount = in.bits(4) + 4;
  if (literalCount > 286 || distanceCount > 30) corrupt("too many codes");
  static constexpr std::array<uint8_t, 19> kOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::vector<uint8_t> codeLengths(19, 0);
  for (size_t i = 0; i < codeCount; ++i) codeLengths[kOrder[i]] = static_cast<uint8_t>(in.bits(3));
  const Huffman lengthCode(codeLengths);
  std::vector<uint8_t> lengths;
  while (lengths.size() < literalCount + distanceCount) {
    const int symbol = lengthCode.decode(in);
    if (symbol < 16) {
      lengths.push_back(static_cast<uint8_t>(symbol));
      continue;
    }
    uint8_t repeated = 0;
    size_t times = 0;
    if (symbol == 16) {
      if (lengths.empty()) corrupt("a repeat with nothing before it");
      repeated = lengths.back();
      times = 3 + in.bits(2);
    } else if (symbol == 17) {
      times = 3 + in.bits(3);
    } else {
      times = 11 + in.bits(7);
    }
    if (lengths.size() + times > literalCount + distanceCount) corrupt("code lengths run over");
    lengths.insert(lengths.end(), times, repeated);
  }
  if (lengths[256] == 0) corrupt("no end-of-block code");
  const Huffman literals(std::vector<uint8_t>(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(literalCount)));
  const Huffman distances(std::vector<uint8_t>(lengths.begin() + static_cast<std::ptrdiff_t>(literalCount), lengths.end()));
  inflateCodes(in, out, literals, distances);
}

// Inflates the DEFLATE stream at in; returns the offset after its last byte.
size_t inflate(std::string_view data, size_t at, Output& out) {
  BitReader in(data, at);
  bool last = false;
  while (!last) {
    last = in.bit() == 1;
    const uint32_t type = in.bits(2);
    if (type == 0) {
      in.align();
      const size_t header = in.at();
      in.skip(4);
      const auto byteAt = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(data[header + i])); };
      const size_t length = byteAt(0) | (byteAt(1) << 8);
      if ((length ^ (byteAt(2) | (byteAt(3) << 8))) != 0xFFFF) corrupt("a stored block's length does not check");
      const size_t start = in.at();
      in.skip(length);
      out.append(data.substr(start, length));
    } else if (type == 1) {
      inflateCodes(in, out, fixedLiterals(), fixedDistances());
    } else if (type == 2) {
      inflateDynamic(in, out);
    } else {
      corrupt("a block of an unknown type");
    }
  }
  return in.at();
}

// Needs four bytes from at on, which the caller checks.
uint32_t littleEndian32(std::string_view data, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
  return v;
}

// Writes bits least significant first, and Huffman codes most significant first.
class BitWriter {
 public:
  void bits(uint32_t value, int n) {
    for (int i = 0; i < n; ++i) put((value >> i) & 1);
  }
  void code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) put((code >> i) & 1);
  }
  // Fills the last byte up with zero bits and moves the result out, so it is the last call on a
  // writer.
  std::string finish() {
    if (count_ > 0) out_ += static_cast<char>(buffer_);
    return std::move(out_);
  }

 private:
  void put(uint32_t b) {
    buffer_ |= b << count_;
    if (++count_ == 8) {
      out_ += static_cast<char>(buffer_);
      buffer_ = 0;
      count_ = 0;
    }
  }
  std::string out_;
  uint32_t buffer_ = 0;
  int count_ = 0;
};

// A literal or length symbol in the fixed code.
void fixedSymbol(BitWriter& out, uint32_t symbol) {
  if (symbol < 144) out.code(0x30 + symbol, 8);
  else if (symbol < 256) out.code(0x190 + symbol - 144, 9);
  else if (symbol < 280) out.code(symbol - 256, 7);
  else out.code(0xC0 + symbol - 280, 8);
}

// Takes a length of 3 to 258 and a distance of 1 to 32768; the searches rely on those lower bounds
// to stop. Length 20 with distance 100 becomes symbol 269 (base 19) with 1 in two extra bits, then
// distance code 13 (base 97) with 3 in five. Searching from the top gives 258 its own code 285.
void match(BitWriter& out, size_t length, size_t distance) {
  size_t l = kLengthBase.size() - 1;
  while (kLengthBase[l] > length) --l;
  fixedSymbol(out, static_cast<uint32_t>(257 + l));
  out.bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  size_t d = kDistanceBase.size() - 1;
  while (kDistanceBase[d] > distance) --d;
  out.code(static_cast<uint32_t>(d), 5);
  out.bits(static_cast<uint32_t>(distance - kDistanceBase[d]), kDistanceExtra[d]);
}

// One final block in the fixed codes, with matches found through a hash of three bytes and
// chains of earlier places with the same hash, searched a bounded number of steps back.
std::string deflateFixed(std::string_view data) {
  constexpr size_t kMaxLength = 258;
  constexpr int kChainSteps = 64;
  constexpr size_t kHashSize = size_t{1} << 15;
  constexpr int64_t kNone = -1;
  std::vector<int64_t> head(kHashSize, kNone);
  // The chains of the places within the window, by place modulo the window: a place further
  // back is never a candidate, so its entry is free for the place a window later.
  std::vector<int64_t> previous(kWindow, kNone);
  const auto hashAt = [&](size_t i) {
    const auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(data[i + k])); };
    return ((byte(0) << 10) ^ (byte(1) << 5) ^ byte(2)) & (kHashSize - 1);
  };
  const auto insert = [&](size_t i) {
    if (i + 2 >= data.size()) return;
    const size_t h = hashAt(i);
    previous[i % kWindow] = head[h];
    head[h] = static_cast<int64_t>(i);
  };

  BitWriter out;
  out.bits(1, 1);  // the last block
  out.bits(1, 2);  // fixed codes
  for (size_t i = 0; i < data.size();) {
    size_t bestLength = 0;
    size_t bestDistance = 0;
    if (i + 2 < data.size()) {
      int64_t candidate = head[hashAt(i)];
      for (int step = 0; step < kChainSteps && candidate >= 0 && i - static_cast<size_t>(candidate) <= kWindow; ++step) {
        const size_t c = static_cast<size_t>(candidate);
        size_t length = 0;
        const size_t most = std::min(kMaxLength, data.size() - i);
        while (length < most && data[c + length] == data[i + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = i - c;
          if (length == most) break;
        }
        candidate = previous[c % kWindow];
      }
    }
    if (bestLength >= 3) {
      match(out, bestLength, bestDistance);
      for (size_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      fixedSymbol(out, static_cast<unsigned char>(data[i]));
      insert(i);
      ++i;
    }
  }
  fixedSymbol(out, 256);
  return out.finish();
}

void appendLittleEndian32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Unpacks the members of data into out, one after the other, each checked against its trailer
// (the checksum only where out holds all).
void unpackMembers(std::string_view data, Output& out) {
  size_t at = 0;
  do {
    constexpr uint8_t kText = 1, kHeaderCrc = 2, kExtra = 4, kName = 8, kComment = 16;
    if (data.size() - at < 18 || !isGzip(data.substr(at))) corrupt("no gzip header");
    if (data[at + 2] != 8) corrupt("not compressed with DEFLATE");
    const auto flags = static_cast<uint8_t>(data[at + 3]);
    if (flags & ~(kText | kHeaderCrc | kExtra | kName | kComment)) corrupt("unknown header flags");
    size_t i = at + 10;
    if (flags & kExtra) {
      if (data.size() - i < 2) corrupt("it ends early");
      const size_t length = static_cast<unsigned char>(data[i]) | (static_cast<size_t>(static_cast<unsigned char>(data[i + 1])) << 8);
      i += 2 + length;
    }
    for (const uint8_t field : {kName, kComment}) {
      if (!(flags & field)) continue;
      const size_t end = data.find('\0', i);
      if (end == std::string_view::npos) corrupt("it ends early");
      i = end + 1;
    }
    if (flags & kHeaderCrc) i += 2;
    if (i >= data.size()) corrupt("it ends early");
    const size_t start = out.size();
    i = inflate(data, i, out);
    if (data.size() - i < 8) corrupt("it ends early");
    if (!out.windowOnly() && littleEndian32(data, i) != crc32(out.from(start)))
      corrupt("its checksum does not match");
    if (littleEndian32(data, i + 4) != static_cast<uint32_t>(out.size() - start)) corrupt("its length does not match");
    at = i + 8;
    // Members follow one another; padding of zero bytes may end the file.
  } while (at < data.size() && data.substr(at).find_first_not_of('\0') != std::string_view::npos);
}

std::string unpack(std::string_view data, const Limit& limit) {
  // The trailer of the last member gives its size modulo 2^32, which the whole is at least
  // (when the file is sound, zero padding aside). Room is made for that much; when it is more
  // than the limit, a first reading keeps only a window, so that a file that does unpack past
  // the limit is refused without holding it, and one that is cut short or unsound is refused
  // for what it is.
  const size_t lastSize = data.size() >= 18 ? littleEndian32(data, data.size() - 4) : 0;
  std::string text;
  if (lastSize > limit.bytes) {
    Output window(text, limit, 0, true);
    unpackMembers(data, window);
    text = std::string();
  }
  Output out(text, limit, lastSize, false);
  unpackMembers(data, out);
  return text;
}
}  // namespace

bool isGzip(std::string_view data) { return data.size() >= 2 && data[0] == '\x1f' && data[1] == '\x8b'; }

size_t unpackLimit(size_t packedSize) {
  const size_t most = std::numeric_limits<size_t>::max();
  const size_t relative = packedSize > most / kPackingRatio ? most : packedSize * kPackingRatio;
  return std::min(kMaxUnpacked, std::max(kMinUnpacked, relative));
}

std::string gunzip(std::string_view data) {
  return unpack(data, {unpackLimit(data.size()), ", the most read from " + sizeText(data.size()) + " of gzip (" +
                                                     std::to_string(kPackingRatio) + " times its size, at least " +
                                                     sizeText(kMinUnpacked) + ", at most " + sizeText(kMaxUnpacked) + ")"});
}

std::string gunzip(std::string_view data, size_t limit) { return unpack(data, {limit, ""}); }

// The header's size is given explicitly, because its zero bytes would otherwise end the string
// early. The trailer holds the checksum first and then the length, both of the unpacked data, in
// the order gunzip reads them.
std::string gzip(std::string_view data) {
  // No name, no time (so that the same drawing gives the same file), from an unknown system.
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  out += deflateFixed(data);
  appendLittleEndian32(out, crc32(data));
  appendLittleEndian32(out, static_cast<uint32_t>(data.size()));
  return out;
}

}  // namespace tarquel::svg
