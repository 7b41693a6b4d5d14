// The one error of SVG reading and writing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace tarquel::svg {

// A file that cannot be read, parsed or written, or an edit that cannot be written back. The
// message names the file and the fault, with the line where the fault has one.
class SvgError : public std::runtime_error {
public:
  explicit SvgError(const std::string& message) : std::runtime_error(message) {}
};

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
