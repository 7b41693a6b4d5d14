// The geometry that SVG files give and take: subpaths of anchor records in document
// coordinates, the drawn shapes of a file, and the edits written back into it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/types.h"
#include "platform/svg/segment_array.h"

namespace tarquel::svg {

// How an editor that keeps a path's drawing commands numbers the nodes of a subpath read from
// a file: a node at the start and one at the end of each command, a last command of a closed
// subpath that ends exactly on the start ending on the start's node.
enum class DataNodes {
  perAnchor,    // node k is anchor k
  closingNode,  // node k is anchor k, and one more node after the last anchor is anchor 0: the
                // last command ended near the start but not on it, and here it ends on it
  loop,         // one node, which is both anchors: a closed single curve back onto its start
  arcPieces,    // not known: an arc of more than a quarter turn was drawn as several curves,
                // and the editor divides it into nodes its own way
};

// One subpath in document coordinates: points of the drawing's real size, y growing upwards
// (the root svg element's user space mapped to points by rootToPoints, with y negated). The first anchor of an open subpath has its incoming handle
// retracted (equal to its anchor) and the last its outgoing handle. A closed subpath's last
// anchor joins the first one; a closed subpath whose drawing returns to its start holds that
// point once, with the arriving handle as the first anchor's incoming one.
// corner is 1 at a join whose handles are not collinear within one degree or where a handle
// is retracted, 0 at a smooth join and at both ends of an open subpath.
// nodes: how the file's drawing numbers its anchors as nodes (perAnchor for a subpath made anew).
struct Subpath {
  SegmentArray segments;
  bool closed = false;
  DataNodes nodes = DataNodes::perAnchor;
};

// A drawn path, rect, circle, ellipse, line, polyline or polygon element.
struct Shape {
  std::string id;                 // the element's id, empty when it has none
  std::string_view tag;           // the element's local name: "path", "rect", ... (static text)
  std::vector<Subpath> subpaths;  // empty when the element draws nothing
};

// Whether two shapes' geometry is the same: as many subpaths, each closed alike, with every
// anchor and handle the same float. Corner flags are left out: they say how a join is drawn,
// which the anchors and handles already tell.
bool sameGeometry(const std::vector<Subpath>& a, const std::vector<Subpath>& b);

// New geometry for shapes()[shape], in document coordinates.
struct ShapeEdit {
  size_t shape;
  std::vector<Subpath> subpaths;
};

// A path to add at the end of the root svg element.
struct NewPath {
  std::vector<Subpath> subpaths;  // document coordinates
  std::string style;              // the style attribute, e.g. "fill:none;stroke:#ff0000"; none when empty
};

}  // namespace tarquel::svg
