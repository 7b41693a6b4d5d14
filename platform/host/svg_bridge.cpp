#include "platform/host/svg_bridge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/charconv/float_chars.h"
#include "platform/host/host_error.h"
#include "platform/sdk/path_suite.h"

namespace tarquel::host {
namespace {

// How a shape is named in messages: by its id, or by its tag and place in the file.
std::string shapeName(const svg::Shape& shape, size_t index) {
  const std::string tag(shape.tag);
  if (!shape.id.empty()) return "the " + tag + " \"" + shape.id + "\"";
  return "the " + tag + " number " + std::to_string(index + 1);
}

// Scales each channel from 0..kColorFull to 0..255 and rounds, so kColorFull gives ff. The buffer
// holds exactly "#", six digits and the terminator, which relies on channels staying in that
// range.
std::string hexColour(const Rgb& c) {
  const auto byte = [](int32_t v) { return static_cast<unsigned>(std::lround(v * 255.0 / kColorFull)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(c.red), byte(c.green), byte(c.blue));
  return text;
}

svg::Subpath subpathOf(const Art& path) { return {path.segments, path.closed}; }

}  // namespace

std::string svgStyle(const PathStyle& style) {
  std::string text = style.fill ? "fill:" + hexColour(style.fillColor) : "fill:none";
  if (!style.stroke) return text + ";stroke:none";
  char width[32];
  const auto end = chars::toChars(width, width + sizeof width, style.strokeWidth).ptr;
  return text + ";stroke:" + hexColour(style.strokeColor) + ";stroke-width:" + std::string(width, end);
}

SvgBridge::Imported SvgBridge::import(const svg::SvgFile& file, bool selected) {
  Imported result{Document(), SvgBridge(file)};
  Document& doc = result.document;
  SvgBridge& bridge = result.bridge;
  const HostArt group = doc.firstArtOfLayer(0);
  const std::vector<svg::Shape>& shapes = file.shapes();
  size_t paths = 0;
  for (const svg::Shape& shape : shapes) paths += shape.subpaths.size();
  doc.reserve(paths);
  HostArt first = 0;  // the handle of the first path made
  for (size_t s = 0; s < shapes.size(); ++s) {
    for (const svg::Subpath& subpath : shapes[s].subpaths) {
      if (subpath.segments.size() > kMaxPathSegments)
        throw HostError(kBadParameterErr,
                        file.sourceName() + ": " + shapeName(shapes[s], s) + " has a subpath of " +
                            std::to_string(subpath.segments.size()) + " anchors, more than " +
                            std::to_string(kMaxPathSegments));
      const HostArt path = doc.newPath(group, selected);
      doc.setSegments(path, subpath.segments);
      doc.setClosed(path, subpath.closed);
      if (first == 0) first = path;
    }
  }
  // The document numbers the paths it makes one after the other from the first.
  bridge.firstArt_.reserve(shapes.size() + 1);
  HostArt at = first;
  for (const svg::Shape& shape : shapes) {
    bridge.firstArt_.push_back(at);
    at += static_cast<HostArt>(shape.subpaths.size());
  }
  bridge.firstArt_.push_back(at);
  const HostRect all = doc.bounds(group);
  if (all.right - all.left > 0 || all.top - all.bottom > 0) doc.setViewBounds(all);
  doc.clearChangedMarks();
  doc.beginJournal();
  return result;
}

void SvgBridge::selectElements(Document& document, const std::vector<std::string>& ids) const {
  std::vector<std::string> unmatched;
  const std::vector<size_t> chosen = file_->shapesNamed(ids, unmatched);
  if (!unmatched.empty())
    throw HostError(kNotFoundErr, file_->sourceName() + ": no drawn element has or lies within the id \"" +
                                      unmatched.front() + "\"");
  selectShapes(document, chosen);
}

void SvgBridge::selectShapes(Document& document, const std::vector<size_t>& shapes) const {
  document.deselectAll();
  for (size_t s : shapes) {
    for (HostArt path = firstArt_.at(s); path < firstArt_.at(s + 1); ++path) {
      if (document.content().art.contains(path)) document.setSelected(path, true);
    }
  }
}

std::vector<size_t> SvgBridge::selectedShapes(const Document& document) const {
  std::vector<size_t> selected;
  const ArtTable& art = document.content().art;
  for (size_t s = 0; s + 1 < firstArt_.size(); ++s) {
    for (HostArt path = firstArt_[s]; path < firstArt_[s + 1]; ++path) {
      const Art* found = art.find(path);
      if (found != nullptr && found->selected) {
        selected.push_back(s);
        break;
      }
    }
  }
  return selected;
}

std::vector<HostArt> SvgBridge::shapePaths(size_t shape) const {
  std::vector<HostArt> paths;
  for (HostArt path = firstArt_.at(shape); path < firstArt_.at(shape + 1); ++path) paths.push_back(path);
  return paths;
}

std::optional<size_t> SvgBridge::shapeOf(HostArt path) const {
  if (!fromFile(path)) return std::nullopt;
  // The last shape whose paths begin at or before path: a shape without paths begins where
  // the next one does.
  return static_cast<size_t>(std::upper_bound(firstArt_.begin(), firstArt_.end(), path) - firstArt_.begin() - 1);
}

bool SvgBridge::edit(const Document& document, size_t shape, std::vector<svg::Subpath>& subpaths) const {
  const ArtTable& art = document.content().art;
  bool changed = false;
  for (HostArt path = firstArt_.at(shape); path < firstArt_.at(shape + 1) && !changed; ++path) {
    const Art* found = art.find(path);
    changed = found == nullptr || found->changed;
  }
  if (!changed) return false;
  subpaths.clear();
  for (HostArt path = firstArt_[shape]; path < firstArt_[shape + 1]; ++path) {
    if (const Art* found = art.find(path)) subpaths.push_back(subpathOf(*found));
  }
  // A shape written back with the geometry it was read with stays as the file has it: anew
  // it would only gain the noise of the way back to user units (10.000001) and lose the
  // element it was drawn as.
  return !svg::sameGeometry(subpaths, file_->shapes()[shape].subpaths);
}

std::vector<svg::NewPath> SvgBridge::added(const Document& document) const {
  std::vector<svg::NewPath> result;
  for (HostArt path : document.paths()) {
    const Art& made = document.art(path);
    if (fromFile(path) || made.segments.empty()) continue;
    result.push_back({{subpathOf(made)}, svgStyle(*made.style)});
  }
  return result;
}

std::string SvgBridge::write(const Document& document) const {
  // Each shape's new geometry is made when the writer comes to it, into the same list.
  std::vector<svg::Subpath> subpaths;
  return file_->writeEach(
      [&](size_t shape) { return edit(document, shape, subpaths) ? &subpaths : nullptr; }, added(document));
}

}  // namespace tarquel::host
