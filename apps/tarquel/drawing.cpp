/*
 * Turns an SVG drawing into a document the host can filter, and the filtered document back into
 * SVG text. Loading gives an SvgFile; openIn or openShapes imports it, sets the selection, hands
 * the document to the host and keeps the bridge between host art and shapes. selectedShapes and
 * result read that bridge, so one of the two must have run first. SvgError and HostError caught on
 * the way are rethrown as InputError.
 */
#include "apps/tarquel/drawing.h"

#include <algorithm>
#include <istream>
#include <set>

#include "apps/tarquel/cli_error.h"
#include "platform/host/host.h"
#include "platform/host/host_error.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

Drawing Drawing::load(const std::filesystem::path& file) {
  try {
    return Drawing(svg::SvgFile::load(file));
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

Drawing Drawing::read(std::istream& in, std::string sourceName, size_t limit) {
  std::optional<std::string> text = svg::readAtMost(in, limit);
  if (in.bad()) throw InputError("cannot read " + sourceName);
  if (!text)
    throw InputError(svg::tooLargeText(sourceName, limit, "a drawing read from a stream") + "; give it as a file");
  return parse(std::move(*text), std::move(sourceName));
}

Drawing Drawing::parse(std::string text, std::string sourceName) {
  try {
    return Drawing(svg::SvgFile::parse(std::move(text), std::move(sourceName)));
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

size_t Drawing::openIn(host::Host& host, const std::vector<std::string>& ids, const std::vector<ShapeAnchor>& anchors) {
  try {
    host::SvgBridge::Imported imported = host::SvgBridge::import(*file_);
    if (ids.empty()) {
      imported.document.selectAllPaths();
    } else {
      imported.bridge.selectElements(imported.document, ids);
    }
    selectAnchors(imported.document, imported.bridge, anchors);
    size_t selected = 0;
    // Counts host paths, not shapes, once the anchors have narrowed the selection. runJob goes no
    // further when this gives 0.
    for (const HostArt path : imported.document.paths()) {
      if (imported.document.art(path).selected) ++selected;
    }
    // An exception before this line leaves the host's document and bridge_ as they were. The two
    // are replaced together because result reads the document through its own bridge.
    host.setDocument(std::move(imported.document));
    bridge_.emplace(std::move(imported.bridge));
    return selected;
  } catch (const host::HostError& e) {
    throw InputError(e.what());
  }
}

void Drawing::openShapes(host::Host& host, const std::vector<size_t>& shapes, const std::vector<ShapeAnchor>& anchors) {
  try {
    host::SvgBridge::Imported imported = host::SvgBridge::import(*file_);
    imported.bridge.selectShapes(imported.document, shapes);
    selectAnchors(imported.document, imported.bridge, anchors);
    host.setDocument(std::move(imported.document));
    bridge_.emplace(std::move(imported.bridge));
  } catch (const host::HostError& e) {
    throw InputError(e.what());
  }
}

void Drawing::selectAnchors(host::Document& document, const host::SvgBridge& bridge,
                            const std::vector<ShapeAnchor>& anchors) const {
  const std::vector<size_t> selected = bridge.selectedShapes(document);
  // Each selected shape's paths are unselected before the first of its anchors is selected.
  std::set<size_t> narrowed;
  for (const ShapeAnchor& a : anchors) {
    // The binary search needs the selected shapes in ascending order. An anchor of an unselected
    // shape is skipped before its numbers are checked.
    if (!std::binary_search(selected.begin(), selected.end(), a.shape)) continue;
    const std::vector<HostArt>& paths = bridge.shapePaths(a.shape);
    // insert reports true only the first time, so a second anchor on shape 2 does not undo the
    // first.
    if (narrowed.insert(a.shape).second) {
      for (const HostArt path : paths) document.setSelected(path, false);
    }
    // Both numbers count from 0: a subpath of 4 segments takes anchors 0 to 3. The subpath is
    // tested first because it then indexes paths.
    if (a.subpath >= paths.size() || a.anchor >= document.art(paths[a.subpath]).segments.size())
      throw InputError(file_->sourceName() + ": " + shapeName(a.shape) + " has no anchor " + std::to_string(a.anchor) +
                       " in subpath " + std::to_string(a.subpath));
    document.setSegmentState(paths[a.subpath], static_cast<int32_t>(a.anchor), kSegmentAnchorSelected);
  }
}

std::vector<size_t> Drawing::selectedShapes(const host::Document& document) const {
  return bridge_.value().selectedShapes(document);
}

std::string Drawing::shapeName(size_t shape) const {
  const svg::Shape& s = file_->shapes().at(shape);
  if (!s.id.empty()) return "\"" + s.id + "\"";
  // Shape 0 with the tag rect reads: the unnamed rect (shape 1).
  return "the unnamed " + s.tag + " (shape " + std::to_string(shape + 1) + ")";
}

std::string Drawing::result(const host::Document& document) const {
  const host::SvgChanges changes = bridge_.value().changes(document);
  try {
    return file_->write(changes.edits, changes.added);
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

}  // namespace tarquel::cli
