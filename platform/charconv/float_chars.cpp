#include "platform/charconv/float_chars.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace tarquel::chars::own {
namespace {

// The bits of a float (std::bit_cast is not in libc++ 13).
uint32_t bitsOf(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// The shortest digits of floats by Ulf Adams's Ryu ("Ryu: fast float-to-string conversion",
// PLDI 2018), as standard libraries write floats: the value's interval of decimals that read
// back as it, scaled by a power of ten with 64-bit products, then digits removed while the
// interval still holds a shorter decimal.

// floor(log2 5^e) + 1 (1 for e = 0), for 0 <= e <= 3528.
int pow5Bits(int e) { return static_cast<int>((static_cast<uint32_t>(e) * 1217359) >> 19) + 1; }
// floor(log10 2^e) and floor(log10 5^e), for 0 <= e <= 1650 and 0 <= e <= 2620.
uint32_t log10Pow2(int e) { return (static_cast<uint32_t>(e) * 78913) >> 18; }
uint32_t log10Pow5(int e) { return (static_cast<uint32_t>(e) * 732923) >> 20; }

constexpr int kInverseBits = 59;  // the bits of 2^k / 5^q kept
constexpr int kPowerBits = 61;    // the bits of 5^i kept

// floor(2^(pow5Bits(q) - 1 + kInverseBits) / 5^q) + 1 (2^128 - 1 in place of 2^128, which
// divides alike), for q from 0 to 30: the exponents of floats from 1 up.
constexpr uint64_t kInverseSplit[31] = {
    0x0800000000000001u, 0x0666666666666667u, 0x051EB851EB851EB9u, 0x04189374BC6A7EFAu,
    0x068DB8BAC710CB2Au, 0x053E2D6238DA3C22u, 0x0431BDE82D7B634Eu, 0x06B5FCA6AF2BD216u,
    0x055E63B88C230E78u, 0x044B82FA09B5A52Du, 0x06DF37F675EF6EAEu, 0x057F5FF85E592558u,
    0x0465E6604B7A8447u, 0x0709709A125DA071u, 0x05A126E1A84AE6C1u, 0x0480EBE7B9D58567u,
    0x0734ACA5F6226F0Bu, 0x05C3BD5191B525A3u, 0x049C97747490EAE9u, 0x0760F253EDB4AB0Eu,
    0x05E72843249088D8u, 0x04B8ED0283A6D3E0u, 0x078E480405D7B966u, 0x060B6CD004AC9452u,
    0x04D5F0A66A23A9DBu, 0x07BCB43D769F762Bu, 0x063090312BB2C4EFu, 0x04F3A68DBC8F03F3u,
    0x07EC3DAF94180651u, 0x065697BFA9ACD1DAu, 0x051212FFBAF0A7E2u,
};
// 5^i shifted to kPowerBits bits, for i from 0 to 46: the exponents of floats below 1.
constexpr uint64_t kSplit[47] = {
    0x1000000000000000u, 0x1400000000000000u, 0x1900000000000000u, 0x1F40000000000000u,
    0x1388000000000000u, 0x186A000000000000u, 0x1E84800000000000u, 0x1312D00000000000u,
    0x17D7840000000000u, 0x1DCD650000000000u, 0x12A05F2000000000u, 0x174876E800000000u,
    0x1D1A94A200000000u, 0x12309CE540000000u, 0x16BCC41E90000000u, 0x1C6BF52634000000u,
    0x11C37937E0800000u, 0x16345785D8A00000u, 0x1BC16D674EC80000u, 0x1158E460913D0000u,
    0x15AF1D78B58C4000u, 0x1B1AE4D6E2EF5000u, 0x10F0CF064DD59200u, 0x152D02C7E14AF680u,
    0x1A784379D99DB420u, 0x108B2A2C28029094u, 0x14ADF4B7320334B9u, 0x19D971E4FE8401E7u,
    0x1027E72F1F128130u, 0x1431E0FAE6D7217Cu, 0x193E5939A08CE9DBu, 0x1F8DEF8808B02452u,
    0x13B8B5B5056E16B3u, 0x18A6E32246C99C60u, 0x1ED09BEAD87C0378u, 0x13426172C74D822Bu,
    0x1812F9CF7920E2B6u, 0x1E17B84357691B64u, 0x12CED32A16A1B11Eu, 0x178287F49C4A1D66u,
    0x1D6329F1C35CA4BFu, 0x125DFA371A19E6F7u, 0x16F578C4E0A060B5u, 0x1CB2D6F618C878E3u,
    0x11EFC659CF7D4B8Du, 0x166BB7F0435C9E71u, 0x1C06A5EC5433C60Du,
};

// (m × factor) >> shift, for 32 < shift.
uint32_t mulShift(uint32_t m, uint64_t factor, int shift) {
  const uint64_t low = uint64_t{m} * static_cast<uint32_t>(factor);
  const uint64_t high = uint64_t{m} * static_cast<uint32_t>(factor >> 32);
  return static_cast<uint32_t>(((low >> 32) + high) >> (shift - 32));
}

bool multipleOfPowerOf5(uint32_t value, uint32_t p) {
  uint32_t count = 0;
  for (; value % 5 == 0; value /= 5) ++count;
  return count >= p;
}
bool multipleOfPowerOf2(uint32_t value, uint32_t p) { return (value & ((uint32_t{1} << p) - 1)) == 0; }

// A positive decimal: digits × 10^exponent, digits having count digits.
struct Decimal {
  uint32_t digits = 0;
  int count = 0;
  int exponent = 0;
};

// The shortest decimal that reads back as the positive finite float of these bits: the fewest
// digits, the closest such to the float, ties to an even last digit.
Decimal shortest(uint32_t bits) {
  const uint32_t biased = bits >> 23;
  const uint32_t fraction = bits & 0x7FFFFFu;
  const int e2 = (biased == 0 ? 1 : static_cast<int>(biased)) - 127 - 23 - 2;
  const uint32_t m2 = biased == 0 ? fraction : fraction | 0x800000u;
  const bool acceptBounds = m2 % 2 == 0;
  // The float and its interval's ends, in units of 2^e2; the end below is closer where the
  // significand is a power of two above the smallest normal exponent.
  const uint32_t mv = 4 * m2;
  const uint32_t mp = 4 * m2 + 2;
  const uint32_t mmShift = fraction != 0 || biased <= 1 ? 1 : 0;
  const uint32_t mm = 4 * m2 - 1 - mmShift;

  uint32_t vr, vp, vm;
  int e10;
  bool vmIsTrailingZeros = false, vrIsTrailingZeros = false;
  uint32_t lastRemovedDigit = 0;
  if (e2 >= 0) {
    const uint32_t q = log10Pow2(e2);
    e10 = static_cast<int>(q);
    const int k = kInverseBits + pow5Bits(static_cast<int>(q)) - 1;
    const int i = -e2 + static_cast<int>(q) + k;
    vr = mulShift(mv, kInverseSplit[q], i);
    vp = mulShift(mp, kInverseSplit[q], i);
    vm = mulShift(mm, kInverseSplit[q], i);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      // One removed digit is needed even when the loop below removes none.
      const int l = kInverseBits + pow5Bits(static_cast<int>(q - 1)) - 1;
      lastRemovedDigit = mulShift(mv, kInverseSplit[q - 1], -e2 + static_cast<int>(q) - 1 + l) % 10;
    }
    if (q <= 9) {
      // At most one of mp, mv and mm is a multiple of 5.
      if (mv % 5 == 0) {
        vrIsTrailingZeros = multipleOfPowerOf5(mv, q);
      } else if (acceptBounds) {
        vmIsTrailingZeros = multipleOfPowerOf5(mm, q);
      } else {
        vp -= multipleOfPowerOf5(mp, q) ? 1 : 0;
      }
    }
  } else {
    const uint32_t q = log10Pow5(-e2);
    e10 = static_cast<int>(q) + e2;
    const int i = -e2 - static_cast<int>(q);
    const int k = pow5Bits(i) - kPowerBits;
    int j = static_cast<int>(q) - k;
    vr = mulShift(mv, kSplit[i], j);
    vp = mulShift(mp, kSplit[i], j);
    vm = mulShift(mm, kSplit[i], j);
    if (q != 0 && (vp - 1) / 10 <= vm / 10) {
      j = static_cast<int>(q) - 1 - (pow5Bits(i + 1) - kPowerBits);
      lastRemovedDigit = mulShift(mv, kSplit[i + 1], j) % 10;
    }
    if (q <= 1) {
      // mv has at least two trailing zero bits, mp one, and mm one when mmShift is 1.
      vrIsTrailingZeros = true;
      if (acceptBounds) {
        vmIsTrailingZeros = mmShift == 1;
      } else {
        --vp;
      }
    } else if (q < 31) {
      vrIsTrailingZeros = multipleOfPowerOf2(mv, q - 1);
    }
  }

  int removed = 0;
  uint32_t output;
  if (vmIsTrailingZeros || vrIsTrailingZeros) {
    while (vp / 10 > vm / 10) {
      vmIsTrailingZeros &= vm % 10 == 0;
      vrIsTrailingZeros &= lastRemovedDigit == 0;
      lastRemovedDigit = vr % 10;
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    if (vmIsTrailingZeros) {
      while (vm % 10 == 0) {
        vrIsTrailingZeros &= lastRemovedDigit == 0;
        lastRemovedDigit = vr % 10;
        vr /= 10;
        vp /= 10;
        vm /= 10;
        ++removed;
      }
    }
    // An exact tie (...50...0) rounds to even.
    if (vrIsTrailingZeros && lastRemovedDigit == 5 && vr % 2 == 0) lastRemovedDigit = 4;
    output = vr + (((vr == vm && (!acceptBounds || !vmIsTrailingZeros)) || lastRemovedDigit >= 5) ? 1 : 0);
  } else {
    while (vp / 10 > vm / 10) {
      lastRemovedDigit = vr % 10;
      vr /= 10;
      vp /= 10;
      vm /= 10;
      ++removed;
    }
    output = vr + ((vr == vm || lastRemovedDigit >= 5) ? 1 : 0);
  }
  Decimal result{output, 0, e10 + removed};
  for (uint32_t d = output; d > 0; d /= 10) ++result.count;
  return result;
}

// Writes text if it fits.
std::to_chars_result put(char* first, char* last, const char* text, size_t length) {
  if (static_cast<size_t>(last - first) < length) return {last, std::errc::value_too_large};
  std::memcpy(first, text, length);
  return {first + length, std::errc()};
}

// The decimal digits of n, most significant first, into out; returns their number.
template <typename Integer>
int decimalText(Integer n, char* out) {
  char reversed[48];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + static_cast<int>(n % 10));
    n /= 10;
  } while (n > 0);
  for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

// The decimal digits of the float of these bits, a whole number of at least 2^64: its
// significand shifted into four 32-bit limbs (FLT_MAX < 2^128), divided by ten again and again.
int wholeText(uint32_t bits, char* out) {
  uint32_t limbs[4] = {};
  const int shift = static_cast<int>(bits >> 23) - 150;
  const uint64_t significand = uint64_t{(bits & 0x7FFFFFu) | 0x800000u} << (shift % 32);
  limbs[shift / 32] = static_cast<uint32_t>(significand);
  if (shift / 32 + 1 < 4) limbs[shift / 32 + 1] = static_cast<uint32_t>(significand >> 32);
  char reversed[48];
  int count = 0;
  while (limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0 || limbs[3] != 0) {
    uint64_t remainder = 0;
    for (int i = 3; i >= 0; --i) {
      const uint64_t part = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<uint32_t>(part / 10);
      remainder = part % 10;
    }
    reversed[count++] = static_cast<char>('0' + remainder);
  }
  for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
  return count;
}

// "1.234e-05": the digits with a point after the first, then the exponent of the first with a
// sign and at least two digits.
int scientificText(const Decimal& d, char* out) {
  char digits[24];
  decimalText(d.digits, digits);
  int length = 0;
  out[length++] = digits[0];
  if (d.count > 1) {
    out[length++] = '.';
    std::memcpy(out + length, digits + 1, d.count - 1);
    length += d.count - 1;
  }
  const int power = d.exponent + d.count - 1;
  out[length++] = 'e';
  out[length++] = power < 0 ? '-' : '+';
  const int magnitude = power < 0 ? -power : power;
  if (magnitude < 10) out[length++] = '0';
  return length + decimalText(magnitude, out + length);
}

// The fixed notation of v with the digits of d: a whole number is written as v's exact value
// rounded to a whole number, as printf's %.0f writes it, so that no digit is made up.
int fixedText(float v, const Decimal& d, char* out) {
  if (d.exponent >= 0) {
    const double whole = std::nearbyint(static_cast<double>(v));
    if (whole < 0x1p64) return decimalText(static_cast<uint64_t>(whole), out);
    return wholeText(bitsOf(v), out);
  }
  char digits[24];
  decimalText(d.digits, digits);
  const int decimals = -d.exponent;
  int length = 0;
  if (d.count > decimals) {
    const int whole = d.count - decimals;
    std::memcpy(out, digits, whole);
    length = whole;
    out[length++] = '.';
    std::memcpy(out + length, digits + whole, decimals);
    return length + decimals;
  }
  out[length++] = '0';
  out[length++] = '.';
  for (int i = d.count; i < decimals; ++i) out[length++] = '0';
  std::memcpy(out + length, digits, d.count);
  return length + d.count;
}

// The lengths of both notations of d, as the shortest text chooses between them.
int fixedLength(const Decimal& d) {
  if (d.exponent >= 0) return d.count + d.exponent;
  if (-d.exponent < d.count) return d.count + 1;
  return 2 - d.exponent;
}
int scientificLength(const Decimal& d) {
  const int power = d.exponent + d.count - 1;
  const int magnitude = power < 0 ? -power : power;
  return d.count + (d.count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
}

// The text of value in format, or with either, in the shorter of fixed and scientific notation.
std::to_chars_result shortestText(char* first, char* last, float value, std::chars_format format, bool either) {
  char text[64];  // FLT_MAX in fixed notation takes 39 digits
  int length = 0;
  if (std::signbit(value)) text[length++] = '-';
  const float magnitude = std::fabs(value);
  const auto word = [&](const char* w) {
    const size_t size = std::strlen(w);
    std::memcpy(text + length, w, size);
    return put(first, last, text, length + size);
  };
  if (std::isnan(value)) return word("nan");
  if (std::isinf(value)) return word("inf");
  if (magnitude == 0) return word(!either && format == std::chars_format::scientific ? "0e+00" : "0");
  const Decimal d = shortest(bitsOf(magnitude));
  const bool fixed = either ? fixedLength(d) <= scientificLength(d) : format == std::chars_format::fixed;
  length += fixed ? fixedText(magnitude, d, text + length) : scientificText(d, text + length);
  return put(first, last, text, length);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }
bool startsWith(const char* p, const char* last, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (p == last || !isLetter(*p, *word)) return false;
  }
  return true;
}

template <typename Number>
std::from_chars_result readNumber(const char* first, const char* last, Number& value, std::chars_format format) {
  if (format != std::chars_format::general) return {first, std::errc::invalid_argument};
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  if (startsWith(p, last, "inf")) {
    value = negative ? -std::numeric_limits<Number>::infinity() : std::numeric_limits<Number>::infinity();
    return {p + (startsWith(p, last, "infinity") ? 8 : 3), std::errc()};
  }
  if (startsWith(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (isDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    value = negative ? -std::numeric_limits<Number>::quiet_NaN() : std::numeric_limits<Number>::quiet_NaN();
    return {p, std::errc()};
  }
  bool nonZero = false;
  int digits = 0;
  for (; p != last && isDigit(*p); ++p, ++digits) nonZero = nonZero || *p != '0';
  if (p != last && *p == '.') {
    for (++p; p != last && isDigit(*p); ++p, ++digits) nonZero = nonZero || *p != '0';
  }
  if (digits == 0) return {first, std::errc::invalid_argument};
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
    }
  }
  // The C library reads the text so matched, rounding it to nearest, in the C locale (the
  // program never sets another).
  const std::string text(first, p);
  const Number read = [&] {
    if constexpr (std::is_same_v<Number, float>) return std::strtof(text.c_str(), nullptr);
    else return std::strtod(text.c_str(), nullptr);
  }();
  if (std::isinf(read) || (read == 0 && nonZero)) return {p, std::errc::result_out_of_range};
  value = read;
  return {p, std::errc()};
}

}  // namespace

std::to_chars_result toChars(char* first, char* last, float value) {
  return shortestText(first, last, value, std::chars_format::general, true);
}

std::to_chars_result toChars(char* first, char* last, float value, std::chars_format format) {
  if (format != std::chars_format::fixed && format != std::chars_format::scientific)
    return {last, std::errc::invalid_argument};
  return shortestText(first, last, value, format, false);
}

std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format, int precision) {
  if (format == std::chars_format::hex || precision < 0) return {last, std::errc::invalid_argument};
  // Written here as to_chars writes them, since C libraries differ on a NaN's sign.
  if (!std::isfinite(value)) {
    const char* word = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (value < 0 ? "-inf" : "inf");
    return put(first, last, word, std::strlen(word));
  }
  const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                        : format == std::chars_format::scientific ? "%.*e"
                                                                  : "%.*g";
  const int length = std::snprintf(nullptr, 0, pattern, precision, value);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, precision, value);
  return put(first, last, text.data(), static_cast<size_t>(length));
}

std::from_chars_result fromChars(const char* first, const char* last, float& value, std::chars_format format) {
  return readNumber(first, last, value, format);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value, std::chars_format format) {
  return readNumber(first, last, value, format);
}

}  // namespace tarquel::chars::own
