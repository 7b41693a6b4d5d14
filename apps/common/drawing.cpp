/*
 * Carries a drawing from file, stream or text into the host and back to text. load and read/parse
 * build the SvgFile; openIn imports it, applies the selection, hands the document to the host and
 * keeps the matching bridge in bridge_. selectedShapes and result go through that bridge, so they
 * need an earlier openIn and the document it made. SVG, host and memory failures are turned into
 * InputError along the way, so callers have one type to catch.
 */
#include "apps/common/drawing.h"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <new>
#include <ostream>
#include <set>

#include "apps/common/errors.h"
#include "platform/host/host.h"
#include "platform/host/host_error.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

// Units are decimal: 999 gives "999 bytes", 1,500 gives "1.5 kB" and 1,000,000 gives "1.0 MB".
std::string sizeText(uintmax_t bytes) {
  if (bytes < 1'000) return std::to_string(bytes) + " bytes";
  char text[32];
  const bool mega = bytes >= 1'000'000;
  std::snprintf(text, sizeof text, mega ? "%.1f MB" : "%.1f kB", static_cast<double>(bytes) / (mega ? 1e6 : 1e3));
  return text;
}

InputError outOfMemory(const std::string& doing, const std::string& name, std::optional<uintmax_t> bytes) {
  return InputError("not enough memory to " + doing + " " + name + (bytes ? " (" + sizeText(*bytes) + ")" : ""));
}

Drawing Drawing::load(const std::filesystem::path& file) {
  try {
    return Drawing(svg::SvgFile::load(file));
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  } catch (const std::bad_alloc&) {
    std::error_code error;
    // The overload with an error code does not throw for a file error, so a size that cannot be
    // had is just left out of the message.
    const uintmax_t size = std::filesystem::file_size(file, error);
    throw outOfMemory("read", file.string(), error ? std::nullopt : std::optional(size));
  }
}

Drawing Drawing::read(std::istream& in, std::string sourceName, size_t limit) {
  std::optional<std::string> text;
  try {
    text = svg::readAtMost(in, limit);
  } catch (const std::bad_alloc&) {
    throw outOfMemory("read", sourceName, std::nullopt);
  }
  // Checked before the limit, so a stream that broke is reported as unreadable and not as too
  // large.
  if (in.bad()) throw InputError("cannot read " + sourceName);
  if (!text)
    throw InputError(svg::tooLargeText(sourceName, limit, "a drawing read from a stream") + "; give it as a file");
  return parse(std::move(*text), std::move(sourceName));
}

Drawing Drawing::parse(std::string text, std::string sourceName) {
  // Size and name are kept before the moves below, which may leave both strings empty by the time
  // the memory error is reported.
  const size_t size = text.size();
  const std::string name = sourceName;
  try {
    return Drawing(svg::SvgFile::parse(std::move(text), std::move(sourceName)));
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  } catch (const std::bad_alloc&) {
    throw outOfMemory("read", name, size);
  }
}

void Drawing::warn(std::ostream& err) const {
  for (const std::string& warning : file_->warnings()) err << "tarquel: warning: " << warning << '\n';
}

size_t Drawing::openIn(host::Host& host, const std::vector<std::string>& ids, const std::vector<ShapeAnchor>& anchors,
                       const std::vector<size_t>& shapes) {
  // Numbers are checked before anything is imported: with 3 shapes, 0 to 2 pass and 3 throws while
  // the host still has its former document.
  for (const size_t shape : shapes) {
    if (shape >= file_->shapes().size())
      throw InputError(file_->sourceName() + " has " + std::to_string(file_->shapes().size()) + " shapes, no shape " +
                       std::to_string(shape) + " (counted from 0)");
  }
  try {
    // Made selected as a whole rather than selected afterwards: the journal of a new document
    // keeps nothing of a million paths then.
    host::SvgBridge::Imported imported = host::SvgBridge::import(*file_, ids.empty() && shapes.empty());
    if (!ids.empty()) imported.bridge.selectElements(imported.document, ids);
    if (!shapes.empty()) {
      // The shapes numbered, with those the ids named.
      std::vector<size_t> selected;
      // Reads back what the ids selected so that selectShapes gets the union: ids that gave 1 and
      // 4, with shapes 4 and 2, become 1, 2, 4.
      if (!ids.empty()) selected = imported.bridge.selectedShapes(imported.document);
      selected.insert(selected.end(), shapes.begin(), shapes.end());
      std::sort(selected.begin(), selected.end());
      selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
      imported.bridge.selectShapes(imported.document, selected);
    }
    selectAnchors(imported.document, imported.bridge, anchors);
    // Counted from the document after the anchors have narrowed it, so paths unselected there are
    // not included.
    size_t selected = 0;
    for (const HostArt path : imported.document.paths()) {
      if (imported.document.art(path).selected) ++selected;
    }
    // The host and bridge_ change only here, so an unknown id or anchor reported above leaves the
    // previous document and its bridge paired.
    host.setDocument(std::move(imported.document));
    bridge_.emplace(std::move(imported.bridge));
    return selected;
  } catch (const host::HostError& e) {
    throw InputError(e.what());
  } catch (const std::bad_alloc&) {
    throw outOfMemory("read", file_->sourceName(), file_->text().size());
  }
}

void Drawing::selectAnchors(host::Document& document, const host::SvgBridge& bridge,
                            const std::vector<ShapeAnchor>& anchors) const {
  // Taken once, before the loop unselects paths, so a shape stays eligible for its later anchors.
  // The binary search relies on its ascending order.
  const std::vector<size_t> selected = bridge.selectedShapes(document);
  // Each selected shape's paths are unselected before the first of its anchors is selected.
  std::set<size_t> narrowed;
  for (const ShapeAnchor& a : anchors) {
    if (!std::binary_search(selected.begin(), selected.end(), a.shape)) continue;
    const std::vector<HostArt> paths = bridge.shapePaths(a.shape);
    // True just for the first anchor of a shape; clearing again at the second would lose the
    // first.
    if (narrowed.insert(a.shape).second) {
      for (const HostArt path : paths) document.setSelected(path, false);
    }
    // The subpath is tested first because the anchor test uses it as an index into paths.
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
  // at throws std::out_of_range for a number the file does not have.
  const svg::Shape& s = file_->shapes().at(shape);
  if (!s.id.empty()) return "\"" + s.id + "\"";
  // The number shown counts from 1, so shape 2 reads "(shape 3)".
  return "the unnamed " + std::string(s.tag) + " (shape " + std::to_string(shape + 1) + ")";
}

std::string Drawing::result(const host::Document& document) const {
  try {
    return bridge_.value().write(document);
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  } catch (const std::bad_alloc&) {
    throw outOfMemory("write the result of", file_->sourceName(), file_->text().size());
  }
}

}  // namespace tarquel::cli
