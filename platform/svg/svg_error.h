// The one error of SVG reading and writing.
#pragma once

#include <stdexcept>
#include <string>

namespace tarquel::svg {

// A file that cannot be read, parsed or written, or an edit that cannot be written back. The
// message names the file and the fault, with the line where the fault has one.
class SvgError : public std::runtime_error {
public:
  explicit SvgError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tarquel::svg
