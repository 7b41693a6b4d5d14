// SVG documents in and out: the drawn shapes of a file as path geometry in document
// coordinates, and the file written back with only the changed geometry replaced.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/types.h"
#include "platform/svg/affine.h"
#include "platform/svg/svg_error.h"
#include "platform/svg/tag_scanner.h"

namespace tarquel::svg {

// One subpath in document coordinates: points, y growing upwards (user space of the root svg
// element with y negated). The first anchor of an open subpath has its incoming handle
// retracted (equal to its anchor) and the last its outgoing handle. A closed subpath's last
// anchor joins the first one; a closed subpath whose drawing returns to its start holds that
// point once, with the arriving handle as the first anchor's incoming one.
// corner is 1 at a join whose handles are not collinear within one degree or where a handle
// is retracted, 0 at a smooth join and at both ends of an open subpath.
struct Subpath {
  std::vector<HostPathSegment> segments;
  bool closed = false;
};

// A drawn path, rect, circle, ellipse, line, polyline or polygon element.
struct Shape {
  std::string id;                        // the element's id, empty when it has none
  std::vector<std::string> ancestorIds;  // ids of the enclosing elements that have one, nearest first
  std::string tag;                       // the element's local name: "path", "rect", ...
  std::vector<Subpath> subpaths;         // empty when the element draws nothing
};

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

class SvgFile {
public:
  // Reads and parses the file; throws SvgError when it cannot be read or parse throws.
  static SvgFile load(const std::filesystem::path& file);
  // Parses an SVG document held in UTF-8. sourceName names it in messages. Throws SvgError for
  // malformed XML, a root that is not an svg element of the SVG namespace (or of none),
  // path data, transforms, lengths or points that cannot be read, and coordinates that are
  // not finite or lie beyond the range of a float once in document coordinates.
  static SvgFile parse(std::string text, std::string sourceName);

  // The drawn shapes in document order. Elements inside defs, clipPath, mask, marker,
  // pattern, symbol, text, foreignObject and elements of other namespaces are not drawn
  // directly and are not shapes; use elements are not followed.
  const std::vector<Shape>& shapes() const { return shapes_; }

  // The document text with the edits and additions made; the text exactly as read when both
  // are empty. An edited path gets a new d (added when it had none); an edited shape of
  // another kind becomes a path element: its tag renamed (in its end tag too), its geometry
  // attributes x, y, width, height, rx, ry, cx, cy, r, x1, y1, x2, y2 and points removed, d
  // added, every other attribute kept. The new d is in the element's own user space; an edit
  // with no subpaths writes an empty d, so the element stays and draws nothing. New paths go
  // at the end of the root element, in its user space. Nothing else of the text changes.
  // Throws SvgError for an edit of a shape that does not exist or is edited twice, a
  // coordinate that is not finite or cannot be held in a float in user space, and a shape
  // whose transform cannot be inverted.
  std::string write(const std::vector<ShapeEdit>& edits, const std::vector<NewPath>& added) const;

  const std::string& sourceName() const { return sourceName_; }

private:
  // Where a shape lives in the text and how its user space maps to document coordinates.
  struct Origin {
    size_t tagOffset;  // offset of the '<' of its start tag
    Affine toDocument;
  };

  SvgFile() = default;
  std::string errorAt(size_t offset, std::string_view fault) const;
  // The tags at an offset of the text; a fault is an SvgError naming the file and line.
  StartTag startTagAt(size_t offset) const;
  size_t endTagOf(const StartTag& tag) const;
  std::string pathDataFor(const std::vector<Subpath>& subpaths, const Affine& toDocument,
                          size_t tagOffset, std::string_view what) const;

  std::string text_;
  std::string sourceName_;
  std::vector<Shape> shapes_;
  std::vector<Origin> origins_;  // one per shape
  Origin root_{};                // the root svg element
  std::string svgPrefix_;        // "svg:" when the root element is written "svg:svg"
};

}  // namespace tarquel::svg
