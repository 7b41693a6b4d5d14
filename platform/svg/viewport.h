// Lengths with units, and the viewports of svg elements that percentages refer to.
#pragma once

#include <optional>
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

// Reads a length: a number with an optional unit px, pt, pc, mm, cm, in (96 user units to the
// inch) or %, white space around it allowed. nullopt for a percentage of an unknown side.
// Throws SvgError("bad length '<text>'") or SvgError("unsupported unit '<unit>'") (em, ex).
std::optional<double> parseLength(std::string_view text, LengthAxis axis, const Viewport& viewport);

// Points to a CSS pixel: 96 pixels and 72 points make an inch.
inline constexpr double kPointsPerPixel = 0.75;

// The map from the root svg element's user space to points of the drawing's real size (inside
// the root's transform): the viewBox fitted to width and height as preserveAspectRatio says.
// A width or height given as a percentage or not at all is unknown: with one side known the
// viewBox is scaled evenly to it, with neither a user unit is a pixel. Without a viewBox (or
// with one of a zero side), and when a side is zero, a user unit is a pixel. Throws SvgError
// for a viewBox, width, height or preserveAspectRatio that cannot be read and for a negative
// width or height.
Affine rootToPoints(const pugi::xml_node& root);

// The viewport that the root svg element gives its content.
// Throws SvgError for a viewBox, width or height that cannot be read.
Viewport rootViewport(const pugi::xml_node& root);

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
