// SvgBridge: an SVG file's shapes as the document's path art, and the document's changes as
// edits of that file. Each subpath of a shape becomes one path of the document; the bridge
// remembers which shape and subpath each path came from, and refers to the file, which must
// outlive it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/host/document.h"
#include "platform/svg/svg_file.h"

namespace tarquel::host {

struct SvgChanges {
  std::vector<svg::ShapeEdit> edits;  // by shape index, ascending
  std::vector<svg::NewPath> added;    // in paint order
};

class SvgBridge {
 public:
  struct Imported;

  // A new document holding the file's shapes: one layer whose group holds one path per
  // subpath, in the file's order, unselected and marked unchanged, in the default style. The
  // view is the bounds of all the art (the default page when there is none or they are a
  // point). Throws HostError(kBadParameterErr) naming the file and the shape for a subpath of
  // more than kMaxPathSegments anchors.
  static Imported import(const svg::SvgFile& file);

  // Selects the paths of every shape whose id, or the id of an element enclosing it, is one
  // of ids, and unselects every other art. Throws HostError(kNotFoundErr) naming the file and
  // the id for an id that no shape has or lies within; nothing is changed then.
  void selectElements(Document& document, const std::vector<std::string>& ids) const;
  // Selects the paths of these shapes (indices into the file's shapes) and unselects every
  // other art.
  void selectShapes(Document& document, const std::vector<size_t>& shapes) const;
  // The shapes with a selected path in the document, in the file's order.
  std::vector<size_t> selectedShapes(const Document& document) const;
  // The paths of a shape as imported, one per subpath in order.
  const std::vector<HostArt>& shapePaths(size_t shape) const { return shapeArt_.at(shape); }

  // What to write back: every shape with a path whose geometry changed or that was removed,
  // with the subpaths of all its paths still in the document, in order, unless they are the
  // shape's own as read (svg::sameGeometry); and every path with
  // anchors that did not come from the file, styled from its path style.
  SvgChanges changes(const Document& document) const;

 private:
  explicit SvgBridge(const svg::SvgFile& file) : file_(&file) {}

  const svg::SvgFile* file_;
  std::vector<std::vector<HostArt>> shapeArt_;  // per shape, one path per subpath
  std::map<HostArt, size_t> artShape_;          // each path of the file, to its shape
};

struct SvgBridge::Imported {
  Document document;
  SvgBridge bridge;
};

// The style attribute of a new path: "fill:none" or "fill:#rrggbb", then "stroke:none" or
// "stroke:#rrggbb;stroke-width:<width>".
std::string svgStyle(const PathStyle& style);

}  // namespace tarquel::host
