// The nodes that Inkscape's node tool has selected, which it passes to an extension as
// --selected-nodes=ID:SUBPATH:NODE, one value per node, as anchors of the drawing's shapes.
#pragma once

#include <string>
#include <vector>

#include "apps/common/drawing.h"
#include "platform/svg/svg_file.h"

namespace tarquel::cli {

// The anchors of the nodes named by values, each ID:SUBPATH:NODE: the shape with that id, its
// subpath and node counted from 0 as Inkscape counts them. Inkscape keeps a path's drawing
// commands: a node at the start and one at the end of each, the end of a closed subpath's last
// command that lies exactly on the start being the start's node (svg::DataNodes); a shape that
// is not a path has the nodes that Inkscape's Object to Path gives it, which are its anchors.
// Throws UsageError for a value that does not read, InputError for an id that no shape has, a
// subpath or node that the shape does not have, and a shape whose nodes are not its anchors'
// in a known way: a path effect's, whose nodes are those of the original path, and a path
// whose arcs Inkscape divides into nodes its own way.
std::vector<ShapeAnchor> anchorsOfNodes(const svg::SvgFile& file, const std::vector<std::string>& values);

}  // namespace tarquel::cli
