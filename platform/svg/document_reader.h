// Reading an SVG document's text into its drawn shapes, with where each one lives in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/svg/affine.h"
#include "platform/svg/shape.h"

namespace tarquel::svg {

// No index: of a shape that no element with an id encloses, or that has no stale attributes.
inline constexpr uint32_t kNone = UINT32_MAX;

// Where an element starts in the text and how its user space maps to document coordinates.
struct ShapeOrigin {
  size_t tagOffset = 0;        // the '<' of its start tag
  uint32_t transform = 0;      // its map to document coordinates: DocumentShapes::transforms
  uint32_t enclosing = kNone;  // the nearest enclosing element with an id: DocumentShapes::named
  // The attributes (qualified names as written) that new geometry makes stale, to be dropped
  // with the edit: with sodipodi:type (a star, spiral, arc or offset that a drawing editor
  // draws anew from its parameters) every attribute of the sodipodi namespace but
  // sodipodi:insensitive, and the shape parameters inkscape:flatsided, inkscape:rounded,
  // inkscape:randomized, inkscape:original, inkscape:radius and inkscape:href; with
  // inkscape:original-d or inkscape:path-effect (a path effect drawn from the original path)
  // both of them; and always sodipodi:nodetypes, the editor's node kinds of the old path.
  // DocumentShapes::stale holds them; kNone when there are none, as for most shapes.
  uint32_t staleWhenEdited = kNone;
  // With inkscape:original-d or inkscape:path-effect: drawn by a path effect from another path,
  // the one a drawing editor edits.
  bool pathEffect = false;
};

// An element around shapes that has an id: the root, a g, a, switch or svg.
struct NamedElement {
  std::string id;
  uint32_t enclosing = kNone;  // the nearest one around it
};

struct DocumentShapes {
  std::vector<Shape> shapes;          // in document order
  std::vector<ShapeOrigin> origins;   // one per shape
  ShapeOrigin root;                   // the root svg element; its transform maps its content
  // The maps of the origins, each once for a run of elements that share it.
  std::vector<Affine> transforms;
  std::vector<NamedElement> named;    // outermost first
  std::vector<std::vector<std::string>> stale;  // of the origins that have such attributes
  std::string svgPrefix;              // "svg:" when the root element is written "svg:svg"
  // What reading passed over, each a line for the user that names the source ("drawing.svg:
  // height \"\" is not a length; read as absent, so 1 user unit = 1 px").
  std::vector<std::string> warnings;
  // Whether the root's width or height gives the drawing a real size; when not, a user unit
  // is read as a pixel.
  bool unitKnown = true;

  const Affine& toDocument(const ShapeOrigin& origin) const { return transforms[origin.transform]; }
  // The attributes that an edit of the shape drops (ShapeOrigin::staleWhenEdited).
  std::span<const std::string> staleWhenEdited(const ShapeOrigin& origin) const {
    if (origin.staleWhenEdited == kNone) return {};
    return stale[origin.staleWhenEdited];
  }
};

// An element for messages: "rect 'r1'", or "rect" when it has no id.
std::string describe(std::string_view tag, std::string_view id);

// Parses text, a UTF-8 XML document, and collects its drawn shapes as SvgFile::shapes
// describes them. Throws SvgError("<source>:<line>: <fault>") for malformed XML, a root that
// is not svg, and any attribute of a drawn element that cannot be read; the root's size and
// viewBox are read as readRootSpace reads them, what it ignores given in warnings;
// std::bad_alloc when memory runs out.
DocumentShapes readDocument(std::string_view text, const std::string& source);

}  // namespace tarquel::svg
