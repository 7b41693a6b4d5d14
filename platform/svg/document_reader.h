// Reading an SVG document's text into its drawn shapes, with where each one lives in the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/svg/affine.h"
#include "platform/svg/shape.h"

namespace tarquel::svg {

// Where an element starts in the text and how its user space maps to document coordinates.
struct ShapeOrigin {
  size_t tagOffset = 0;  // the '<' of its start tag
  Affine toDocument;
  // The attributes (qualified names as written) that new geometry makes stale, to be dropped
  // with the edit: with sodipodi:type (a star, spiral, arc or offset that a drawing editor
  // draws anew from its parameters) every attribute of the sodipodi namespace but
  // sodipodi:insensitive, and the shape parameters inkscape:flatsided, inkscape:rounded,
  // inkscape:randomized, inkscape:original, inkscape:radius and inkscape:href; with
  // inkscape:original-d or inkscape:path-effect (a path effect drawn from the original path)
  // both of them; and always sodipodi:nodetypes, the editor's node kinds of the old path.
  std::vector<std::string> staleWhenEdited;
  // With inkscape:original-d or inkscape:path-effect: drawn by a path effect from another path,
  // the one a drawing editor edits.
  bool pathEffect = false;
};

struct DocumentShapes {
  std::vector<Shape> shapes;          // in document order
  std::vector<ShapeOrigin> origins;   // one per shape
  ShapeOrigin root;                   // the root svg element; toDocument maps its content
  std::string svgPrefix;              // "svg:" when the root element is written "svg:svg"
};

// "<source>:<line>: <fault>", the line being that of offset in text.
std::string located(std::string_view text, std::string_view source, size_t offset,
                    std::string_view fault);

// An element for messages: "rect 'r1'", or "rect" when it has no id.
std::string describe(std::string_view tag, std::string_view id);

// Parses text, a UTF-8 XML document, and collects its drawn shapes as SvgFile::shapes
// describes them. Throws SvgError("<source>:<line>: <fault>") for malformed XML, a root that
// is not svg, and any attribute of a drawn element that cannot be read.
DocumentShapes readDocument(std::string_view text, const std::string& source);

}  // namespace tarquel::svg
