// The geometry of the basic shapes as SVG defines it, in the element's user space.
#pragma once

#include <string_view>

#include <pugixml.hpp>

#include "platform/svg/path_data.h"
#include "platform/svg/viewport.h"

namespace tarquel::svg {

// The outline of a rect (rounded when rx or ry is given, "auto" or a missing one taking the
// other's value, each clamped to half the side), circle, ellipse (rx or ry "auto" taking the
// other), line, polyline or polygon element; tag is its local name. A rect starts at its top
// left corner (after the rounding) and runs towards +x, circles and ellipses start at
// (cx + rx, cy) and run towards +y, as SVG draws them. A zero size draws nothing (no
// subpath). Throws SvgError naming the attribute for a length or points list that cannot be
// read, a negative size, an odd number of coordinates, or a percentage of an unknown side.
UserPath basicShapeGeometry(const pugi::xml_node& element, std::string_view tag,
                            const Viewport& viewport);

}  // namespace tarquel::svg
