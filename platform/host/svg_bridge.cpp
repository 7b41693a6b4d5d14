#include "platform/host/svg_bridge.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/charconv/float_chars.h"
#include "platform/host/host_error.h"
#include "platform/sdk/path_suite.h"

namespace tarquel::host {
namespace {

// How a shape is named in messages: by its id, or by its tag and place in the file.
std::string shapeName(const svg::Shape& shape, size_t index) {
  if (!shape.id.empty()) return "the " + shape.tag + " \"" + shape.id + "\"";
  return "the " + shape.tag + " number " + std::to_string(index + 1);
}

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

SvgBridge::Imported SvgBridge::import(const svg::SvgFile& file) {
  Imported result{Document(), SvgBridge(file)};
  Document& doc = result.document;
  SvgBridge& bridge = result.bridge;
  const HostArt group = doc.firstArtOfLayer(0);
  const std::vector<svg::Shape>& shapes = file.shapes();
  for (size_t s = 0; s < shapes.size(); ++s) {
    std::vector<HostArt>& arts = bridge.shapeArt_.emplace_back();
    for (const svg::Subpath& subpath : shapes[s].subpaths) {
      if (subpath.segments.size() > kMaxPathSegments)
        throw HostError(kBadParameterErr,
                        file.sourceName() + ": " + shapeName(shapes[s], s) + " has a subpath of " +
                            std::to_string(subpath.segments.size()) + " anchors, more than " +
                            std::to_string(kMaxPathSegments));
      const HostArt path = doc.newPath(group, false);
      doc.setSegmentCount(path, static_cast<int32_t>(subpath.segments.size()));
      doc.setSegments(path, 0, subpath.segments);
      doc.setClosed(path, subpath.closed);
      arts.push_back(path);
      bridge.artShape_.emplace(path, s);
    }
  }
  const HostRect all = doc.bounds(group);
  if (all.right - all.left > 0 || all.top - all.bottom > 0) doc.setViewBounds(all);
  doc.clearChangedMarks();
  doc.beginJournal();
  return result;
}

void SvgBridge::selectElements(Document& document, const std::vector<std::string>& ids) const {
  const std::vector<svg::Shape>& shapes = file_->shapes();
  const auto named = [&](const svg::Shape& shape, const std::string& id) {
    return shape.id == id ||
           std::find(shape.ancestorIds.begin(), shape.ancestorIds.end(), id) != shape.ancestorIds.end();
  };
  std::set<size_t> chosen;
  for (const std::string& id : ids) {
    bool found = false;
    for (size_t s = 0; s < shapes.size(); ++s) {
      if (named(shapes[s], id)) {
        chosen.insert(s);
        found = true;
      }
    }
    if (!found)
      throw HostError(kNotFoundErr, file_->sourceName() + ": no drawn element has or lies within the id \"" + id + "\"");
  }
  selectShapes(document, std::vector<size_t>(chosen.begin(), chosen.end()));
}

void SvgBridge::selectShapes(Document& document, const std::vector<size_t>& shapes) const {
  document.deselectAll();
  for (size_t s : shapes) {
    for (HostArt path : shapeArt_.at(s)) {
      if (document.content().art.contains(path)) document.setSelected(path, true);
    }
  }
}

std::vector<size_t> SvgBridge::selectedShapes(const Document& document) const {
  std::vector<size_t> selected;
  const auto& art = document.content().art;
  for (size_t s = 0; s < shapeArt_.size(); ++s) {
    const bool any = std::any_of(shapeArt_[s].begin(), shapeArt_[s].end(), [&](HostArt path) {
      const auto it = art.find(path);
      return it != art.end() && it->second.selected;
    });
    if (any) selected.push_back(s);
  }
  return selected;
}

SvgChanges SvgBridge::changes(const Document& document) const {
  SvgChanges result;
  const auto& art = document.content().art;
  for (size_t s = 0; s < shapeArt_.size(); ++s) {
    const bool changed = std::any_of(shapeArt_[s].begin(), shapeArt_[s].end(), [&](HostArt path) {
      const auto it = art.find(path);
      return it == art.end() || it->second.changed;
    });
    if (!changed) continue;
    svg::ShapeEdit edit{s, {}};
    for (HostArt path : shapeArt_[s]) {
      const auto it = art.find(path);
      if (it != art.end()) edit.subpaths.push_back(subpathOf(it->second));
    }
    // A shape written back with the geometry it was read with stays as the file has it: anew
    // it would only gain the noise of the way back to user units (10.000001) and lose the
    // element it was drawn as.
    if (!svg::sameGeometry(edit.subpaths, file_->shapes()[s].subpaths)) result.edits.push_back(std::move(edit));
  }
  for (HostArt path : document.paths()) {
    const Art& made = document.art(path);
    if (artShape_.contains(path) || made.segments.empty()) continue;
    result.added.push_back({{subpathOf(made)}, svgStyle(made.style)});
  }
  return result;
}

}  // namespace tarquel::host
