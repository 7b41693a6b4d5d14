// SVG documents in and out: the drawn shapes of a file as path geometry in document
// coordinates, and the file written back with only the changed geometry replaced.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/svg/document_reader.h"
#include "platform/svg/shape.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {

class SvgFile {
public:
  // Reads and parses the file, unpacked first when it is gzip (.svgz); throws SvgError when it
  // cannot be read or unpacked, or parse throws.
  static SvgFile load(const std::filesystem::path& file);
  // Parses an SVG document held in UTF-8, or gzip of one (unpacked first, as load does).
  // sourceName names it in messages. Throws SvgError for
  // malformed XML, a root that is not an svg element of the SVG namespace (or of none),
  // path data, transforms, lengths or points that cannot be read, and coordinates that are
  // not finite or lie beyond the range of a float once in document coordinates. The root's
  // size and viewBox are read as a browser reads them: what does not read there is passed
  // over, and said in warnings().
  static SvgFile parse(std::string text, std::string sourceName);

  // The drawn shapes in document order: every path, rect, circle, ellipse, line, polyline and
  // polygon within the root and its g, a, switch and svg descendants. Elements inside defs,
  // clipPath, mask, marker, pattern, symbol, text or foreignObject are not drawn directly and
  // are not shapes, nor are elements of other namespaces; use elements are not followed, and
  // display and visibility are not consulted. A subpath that is a lone moveto is left out.
  const std::vector<Shape>& shapes() const { return document_.shapes; }
  // The shapes that have one of ids or lie within an element that has one, in the file's
  // order; each id that names no shape so is added to unmatched, in the order given. Takes
  // time linear in the shapes, the elements with ids and the ids.
  std::vector<size_t> shapesNamed(const std::vector<std::string>& ids, std::vector<std::string>& unmatched) const;

  // The document text with the edits and additions made; the text exactly as read when both
  // are empty. An edited path gets a new d (added when it had none); an edited shape of
  // another kind becomes a path element: its tag renamed (in its end tag too), its geometry
  // attributes x, y, width, height, rx, ry, cx, cy, r, x1, y1, x2, y2 and points removed, d
  // added, every other attribute kept. An edited element also loses the editor metadata that
  // would draw it anew or no longer describes it (ShapeOrigin::staleWhenEdited), so that every
  // reader shows the new geometry. The new d is in the element's own user space; an edit
  // with no subpaths writes an empty d, so the element stays and draws nothing. New paths go
  // at the end of the root element, in its user space. Path data is written as "M x,y", then
  // "L x,y" where both handles are retracted and "C x1,y1 x2,y2 x,y" elsewhere, then "Z" for a
  // closed subpath, every number the shortest that reads back as the same float. Nothing else
  // of the text changes.
  // Throws SvgError for an edit of a shape that does not exist or is edited twice, a
  // coordinate that is not finite or cannot be held in a float in user space, and a shape
  // whose transform cannot be inverted.
  std::string write(const std::vector<ShapeEdit>& edits, const std::vector<NewPath>& added) const;
  // The new geometry of each shape, asked for in document order as the text is written: null
  // leaves the shape as it is; the subpaths pointed to are read before the next shape is
  // asked for.
  using ShapeEdits = std::function<const std::vector<Subpath>*(size_t shape)>;
  // As write, the edits given one shape after the other: no list of all of them is made.
  std::string writeEach(const ShapeEdits& edits, const std::vector<NewPath>& added) const;

  // What reading passed over and how it read the file instead, each a line for the user that
  // names the file: a width, height, viewBox, preserveAspectRatio or font-size of the root
  // that does not read ("drawing.svg: height \"\" is not a length; read as absent, so 1 user
  // unit = 1 px"). The text stays as it was.
  const std::vector<std::string>& warnings() const { return document_.warnings; }
  // Whether the root's width or height gives the drawing a real size, so that a user unit is
  // known on the page; when not, it is read as a pixel.
  bool unitKnown() const { return document_.unitKnown; }

  const std::string& sourceName() const { return sourceName_; }
  // Whether the file was read packed as gzip: written back, it would be so too.
  bool packed() const { return packed_; }
  // The text as read, and where its shapes and its root element lie in it: for a front end
  // that shows the file as it is drawn.
  const std::string& text() const { return text_; }
  const DocumentShapes& layout() const { return document_; }

private:
  SvgFile() = default;
  std::string pathDataFor(const std::vector<Subpath>& subpaths, const ShapeOrigin& origin,
                          std::string_view what) const;

  std::string text_;
  std::string sourceName_;
  DocumentShapes document_;
  bool packed_ = false;
};

}  // namespace tarquel::svg
