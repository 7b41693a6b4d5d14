// An SVG drawing that the tool runs filters on: its shapes put into the host as the document,
// and the document's changes written back into the file's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/errors.h"
#include "platform/host/svg_bridge.h"
#include "platform/svg/bounded_read.h"
#include "platform/svg/svg_file.h"

namespace tarquel::host {
class Host;
}

namespace tarquel::cli {

// A size as messages give it: "86.3 MB", "2.6 kB", "512 bytes".
std::string sizeText(uintmax_t bytes);
// The error of a drawing too large for the memory left: "not enough memory to <doing> <name>
// (<bytes>)", what was being done and the drawing's size.
InputError outOfMemory(const std::string& doing, const std::string& name, std::optional<uintmax_t> bytes);

// An anchor of a shape of the drawing: shapes()[shape], its subpath and the anchor in it.
struct ShapeAnchor {
  size_t shape;
  size_t subpath;
  size_t anchor;
};

class Drawing {
 public:
  // Reads and parses the file. Throws InputError naming the file and the fault, outOfMemory
  // when memory runs out (as every operation below does).
  static Drawing load(const std::filesystem::path& file);
  // The most that read takes from a stream: 1 GiB, what a packed drawing may unpack to.
  // Standard input may be anything (a program that never stops writing); a larger drawing
  // is read from its file.
  static constexpr size_t kStreamLimit = 1024 * svg::kMegabyte;
  // Reads in to its end and parses what it held; sourceName names it in messages. Throws
  // InputError, and for more than limit bytes "<sourceName> holds more than N MB, ...".
  static Drawing read(std::istream& in, std::string sourceName, size_t limit = kStreamLimit);
  // Parses text; sourceName names it in messages. Throws InputError.
  static Drawing parse(std::string text, std::string sourceName);

  const svg::SvgFile& file() const { return *file_; }
  // Says on err what reading the file passed over: "tarquel: warning: <file>: ..." for each of
  // its warnings.
  void warn(std::ostream& err) const;

  // Makes a new document of the drawing's shapes the host's document and selects the paths of
  // the elements named by ids (an element's own id or that of a group around it) and of the
  // shapes numbered in shapes (counted from 0 in the file's order), every path when both are
  // empty. A selected shape with anchors among anchors then has only those
  // selected (their points), and of its paths only those that hold one. Returns the number of
  // paths selected. Throws InputError for an id that no shape has or lies within, an anchor
  // that its shape does not have, a shape number the file has not, and a shape that a path
  // cannot hold.
  size_t openIn(host::Host& host, const std::vector<std::string>& ids, const std::vector<ShapeAnchor>& anchors = {},
                const std::vector<size_t>& shapes = {});
  // The shapes with a selected path in document, the one last opened, in the file's order.
  std::vector<size_t> selectedShapes(const host::Document& document) const;
  // The shape of a path of the document last opened; nullopt for one that came from elsewhere.
  std::optional<size_t> shapeOf(HostArt path) const { return bridge_.value().shapeOf(path); }
  // A shape as messages name it: its id in quotes ("star"), else its element and number
  // among the shapes (the unnamed rect, shape 3).
  std::string shapeName(size_t shape) const;

  // The file's text with the changes of document, the one last opened (openIn), written back;
  // the text as read when nothing changed. Throws InputError for a change that cannot be
  // written back, std::bad_optional_access before the first openIn.
  std::string result(const host::Document& document) const;

 private:
  explicit Drawing(svg::SvgFile file) : file_(std::make_unique<svg::SvgFile>(std::move(file))) {}

  // Narrows the selection of document, just imported, to anchors as openIn says.
  void selectAnchors(host::Document& document, const host::SvgBridge& bridge,
                     const std::vector<ShapeAnchor>& anchors) const;

  std::unique_ptr<svg::SvgFile> file_;  // held by pointer: the bridge refers to it
  std::optional<host::SvgBridge> bridge_;
};

}  // namespace tarquel::cli
