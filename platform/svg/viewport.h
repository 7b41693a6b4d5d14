// Lengths with units, and the viewports of svg elements that percentages refer to.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "platform/svg/affine.h"

namespace tarquel::svg {

// The size of the nearest viewport in its user units; a side is unknown when the root svg
// element gives it neither in its viewBox nor as an absolute width or height.
struct Viewport {
  std::optional<double> width;
  std::optional<double> height;
};

// What a percentage is taken of: the viewport's width, its height, or its normalised
// diagonal (the square root of half the sum of the squared sides), as SVG does for radii.
enum class LengthAxis { horizontal, vertical, diagonal };

// Reads a length: a number with an optional unit px, pt, pc, mm, cm, in, q (96 user units to the
// inch) or %, in any case, white space around it allowed. nullopt for a percentage of an
// unknown side. Throws SvgError("bad length '<text>'") or SvgError("unsupported unit '<unit>'")
// (em, ex, rem, ch: the size of a font is not known here).
std::optional<double> parseLength(std::string_view text, LengthAxis axis, const Viewport& viewport);

// Points to a CSS pixel: 96 pixels and 72 points make an inch.
inline constexpr double kPointsPerPixel = 0.75;

// A viewBox: {min-x, min-y, width, height}.
using ViewBox = std::array<double, 4>;

// Reads a viewBox's four numbers, separated by white space or a comma ("0 0 100 100",
// "0,0,100,100"), with white space around them allowed. The sides may be of any sign here.
// Throws SvgError("bad viewBox: <fault at character N>") for any other text.
ViewBox parseViewBox(std::string_view text);

// How a viewBox fits a viewport (preserveAspectRatio): align is none or xminymin ... xmaxymax,
// lower-cased; slice fills the viewport, where meet shows all of the box.
struct AspectRatio {
  std::string align = "xmidymid";
  bool slice = false;
};

// Reads "[defer] <align> [meet | slice]", the keywords in any case. Throws
// SvgError("bad preserveAspectRatio '<text>'").
AspectRatio parseAspectRatio(std::string_view text);

// The map from box (both sides positive) into a viewport of width w and height h at the
// origin, as ratio fits it.
Affine fitViewBox(const ViewBox& box, double w, double h, const AspectRatio& ratio);

// A nested svg element: the map from its user space into its parent's (x and y, then the
// viewBox fitted to width and height as preserveAspectRatio says) and its own viewport.
struct NestedViewport {
  Affine toParent;
  Viewport viewport;
};

// nullopt when the element draws nothing (a zero width, height or viewBox side). Throws
// SvgError for attributes that cannot be read, negative sizes, and a viewBox whose width or
// height is a percentage of an unknown side.
std::optional<NestedViewport> nestedViewport(const pugi::xml_node& svg, const Viewport& parent);

}  // namespace tarquel::svg
