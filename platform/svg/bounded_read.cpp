/*
 * Drains a stream in 64 KiB chunks up to a bound, and words the refusal of an oversized input.
 */
#include "platform/svg/bounded_read.h"

#include <algorithm>

namespace tarquel::svg {

std::optional<std::string> readAtMost(std::istream& in, size_t limit) {
  std::string bytes;
  char chunk[1 << 16];
  while (in && bytes.size() < limit) {
    // With a limit of 70000 the reads ask for 65536, then 4464 bytes.
    in.read(chunk, static_cast<std::streamsize>(std::min(sizeof chunk, limit - bytes.size())));
    // A short last read fails the stream yet still counts its bytes.
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
  }
  // The byte past the limit is looked at, never held.
  if (in && in.peek() != std::istream::traits_type::eof()) return std::nullopt;
  return bytes;
}

std::string tooLargeText(const std::string& source, size_t limit, const std::string& what) {
  // Division rounds down, so limit should be whole megabytes.
  return source + " holds more than " + std::to_string(limit / kMegabyte) + " MB, the most " + what + " may hold";
}

}  // namespace tarquel::svg
