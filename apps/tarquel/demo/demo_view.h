// The demo's pictures of a document: its paths as drawn in points, closed ones filled, and where
// they matter, a dot on every anchor or arrows along each curve; every picture
// of one demo on the same frame, so that before and after are at the same scale.
#pragma once

#include <string>
#include <vector>

#include "platform/host/document.h"
#include "platform/svg/shape.h"

namespace tarquel::cli {

// The paths of a document, in document coordinates (points, y up).
using PathSet = std::vector<svg::Subpath>;
PathSet pathsOf(const host::Document& document);

// The number of anchors of the paths.
size_t anchorCount(const PathSet& paths);

// A rectangle of document coordinates.
struct Frame {
  float left = 0, bottom = 0, right = 0, top = 0;
};

// The bounds of every anchor and handle of the sets, with a margin of a twentieth of the
// larger side; a frame of 100 points around the origin when they hold none.
Frame frameAround(const std::vector<const PathSet*>& sets);

// An SVG picture of the paths in frame, y growing upwards as in the document; with arrows, each curve has an arrowhead halfway along it, pointing the
// way it runs; with anchors, a dot on each anchor.
std::string viewPicture(const PathSet& paths, const Frame& frame, bool arrows, bool anchors);

}  // namespace tarquel::cli
