// SvgBridge: an SVG file's shapes as the document's path art, and the document's changes as
// edits of that file. Each subpath of a shape becomes one path of the document; the bridge
// remembers which shape and subpath each path came from, and refers to the file, which must
// outlive it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/document.h"
#include "platform/svg/svg_file.h"

namespace tarquel::host {

class SvgBridge {
 public:
  struct Imported;

  // A new document holding the file's shapes: one layer whose group holds one path per
  // subpath, in the file's order, unselected (every one selected when selected is true) and
  // marked unchanged, in the default style, its journal empty. The view is the bounds of all
  // the art (the default page when there is none or they are a point). Throws
  // HostError(kBadParameterErr) naming the file and the shape for a subpath of more than
  // kMaxPathSegments anchors.
  static Imported import(const svg::SvgFile& file, bool selected = false);

  // Selects the paths of every shape whose id, or the id of an element enclosing it, is one
  // of ids, and unselects every other art. Throws HostError(kNotFoundErr) naming the file and
  // the id for an id that no shape has or lies within; nothing is changed then.
  void selectElements(Document& document, const std::vector<std::string>& ids) const;
  // Selects the paths of these shapes (indices into the file's shapes) and unselects every
  // other art.
  void selectShapes(Document& document, const std::vector<size_t>& shapes) const;
  // The shapes with a selected path in the document, in the file's order.
  std::vector<size_t> selectedShapes(const Document& document) const;
  // The shape a path of the file came from; nullopt for a path that came from elsewhere.
  std::optional<size_t> shapeOf(HostArt path) const;
  // The paths of a shape as imported, one per subpath in order.
  std::vector<HostArt> shapePaths(size_t shape) const;

  // Whether the shape (an index into the file's shapes) is written back: when a path of it
  // had its geometry changed or was removed, and the subpaths of all its paths still in the
  // document, in order, are not the shape's own as read (svg::sameGeometry). subpaths is set
  // to them then.
  bool edit(const Document& document, size_t shape, std::vector<svg::Subpath>& subpaths) const;
  // Every path with anchors that did not come from the file, in paint order, styled from its
  // path style.
  std::vector<svg::NewPath> added(const Document& document) const;
  // The file's text with the document's changes written back (SvgFile::writeEach): each shape
  // that edit() says, and the paths added(). Throws svg::SvgError as SvgFile::write does.
  std::string write(const Document& document) const;

 private:
  explicit SvgBridge(const svg::SvgFile& file) : file_(&file) {}

  // Whether the path was made of one of the file's shapes.
  bool fromFile(HostArt path) const { return path >= firstArt_.front() && path < firstArt_.back(); }

  const svg::SvgFile* file_;
  // The paths made of shape s, one per subpath, are the handles from firstArt_[s] up to
  // firstArt_[s + 1]: the document numbers the art it makes one after the other. The last
  // entry is the handle after the last path.
  std::vector<HostArt> firstArt_;
};

struct SvgBridge::Imported {
  Document document;
  SvgBridge bridge;
};

// The style attribute of a new path: "fill:none" or "fill:#rrggbb", then "stroke:none" or
// "stroke:#rrggbb;stroke-width:<width>".
std::string svgStyle(const PathStyle& style);

}  // namespace tarquel::host
