// How path art is painted. Colour components run from 0 to kColorFull (65536), the host's
// full strength.
#pragma once

#include <cstdint>

#include "platform/sdk/path_style_suite.h"

namespace tarquel::host {

struct Rgb {
  int32_t red = 0, green = 0, blue = 0;

  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct PathStyle {
  bool fill = true;
  Rgb fillColor{kColorFull, kColorFull, kColorFull};  // white
  bool stroke = true;
  Rgb strokeColor{};  // black
  float strokeWidth = 1;

  friend bool operator==(const PathStyle&, const PathStyle&) = default;
};

// The suite's record of a style, and back. fromHostStyle throws HostError(kBadParameterErr)
// for a colour kind other than kColorRGB, a component outside 0 to kColorFull, or a stroke
// width that is negative or not finite.
HostPathStyle toHostStyle(const PathStyle& style);
PathStyle fromHostStyle(const HostPathStyle& style);

}  // namespace tarquel::host
