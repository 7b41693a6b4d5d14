// The one error of SVG reading and writing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarquel::svg {

// A file that cannot be read, parsed or written, or an edit that cannot be written back. The
// message names the file and the fault, with the line where the fault has one.
class SvgError : public std::runtime_error {
public:
  explicit SvgError(const std::string& message) : std::runtime_error(message) {}
};

// "<source>:<line>: <fault>", the line being that of offset in text.
inline std::string located(std::string_view text, std::string_view source, size_t offset, std::string_view fault) {
  const size_t end = std::min(offset, text.size());
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n');
  return std::string(source) + ":" + std::to_string(line) + ": " + std::string(fault);
}

// A size for messages: "200 bytes", "1.5 KiB", "16 MiB".
inline std::string sizeText(size_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double size = static_cast<double>(bytes) / 1024;
  const char* unit = "KiB";
  for (const char* larger : {"MiB", "GiB"}) {
    if (size < 1024) break;
    size /= 1024;
    unit = larger;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.4g %s", size, unit);
  return text;
}

}  // namespace tarquel::svg
