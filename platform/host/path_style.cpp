/*
 * Converts a path style between the host's own form and the record that plug-ins see. The way out
 * copies the values unchecked; the way in checks the stroke width, then the fill colour, then the
 * stroke colour, and throws at the first fault, so no partly converted style is returned.
 */
#include "platform/host/path_style.h"

#include <cmath>

#include "platform/host/host_error.h"

namespace tarquel::host {
namespace {

HostColor toHostColor(const Rgb& c) { return {kColorRGB, c.red, c.green, c.blue}; }

Rgb fromHostColor(const HostColor& c, const char* which) {
  if (c.kind != kColorRGB)
    throw HostError(kBadParameterErr, std::string(which) + " colour is not of the RGB kind");
  for (int32_t v : {c.red, c.green, c.blue}) {
    // Both ends are allowed: 65536 passes and 65537 throws.
    if (v < 0 || v > kColorFull)
      throw HostError(kBadParameterErr, std::string(which) + " colour component " +
                                            std::to_string(v) + " is outside 0 to 65536");
  }
  return {c.red, c.green, c.blue};
}

}  // namespace

HostPathStyle toHostStyle(const PathStyle& style) {
  return {style.fill, toHostColor(style.fillColor), style.stroke, toHostColor(style.strokeColor),
          style.strokeWidth};
}

PathStyle fromHostStyle(const HostPathStyle& style) {
  // The finite test is needed because a NaN compares false with 0 and would pass the second test.
  // A width of 0 is accepted.
  if (!std::isfinite(style.strokeWidth) || style.strokeWidth < 0)
    throw HostError(kBadParameterErr, "stroke width is negative or not a number");
  // Any non-zero paint flag counts as true. A colour is checked even when its paint is off, so a
  // record must carry valid colours in both places.
  return {style.fillPaint != 0, fromHostColor(style.fill, "fill"), style.strokePaint != 0,
          fromHostColor(style.stroke, "stroke"), style.strokeWidth};
}

}  // namespace tarquel::host
