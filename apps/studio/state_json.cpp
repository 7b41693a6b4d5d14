/*
 * Turns the host's state into what the page reads: paths as JSON and packed coordinates, dialogs
 * as JSON, and the drawing as SVG text whose shapes carry their numbers. showDrawing makes the
 * marked text and the table of transforms, and drawingJson joins that result with the host paths
 * of each shape into one object. Nothing is kept between calls. Fixed parts of the larger texts
 * are joined by hand, while strings go through the JSON library, which escapes them.
 */
#include "apps/studio/state_json.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "platform/host/svg_bridge.h"
#include "platform/svg/tag_scanner.h"

namespace tarquel::studio {
namespace {

nlohmann::json rectJson(const dialogs::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

nlohmann::json drawingStepsJson(const dialogs::DisplayList& list) {
  // Indexed by the number of the command's step, so the names must keep the order of that
  // enumeration and grow with it.
  static constexpr const char* kSteps[] = {"standard", "fillRect", "frameRect", "line", "fillPolygon"};
  nlohmann::json steps = nlohmann::json::array();
  for (const dialogs::DrawCommand& command : list) {
    nlohmann::json points = nlohmann::json::array();
    for (const dialogs::Point& p : command.points) points.push_back({p.x, p.y});
    steps.push_back({{"step", kSteps[static_cast<int>(command.step)]},
                     {"colour", command.colour},
                     {"rect", rectJson(command.rect)},
                     {"points", std::move(points)}});
  }
  return steps;
}

nlohmann::json affineJson(const svg::Affine& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }

// "data-tarquel-shape" with one dash more than the longest run of dashes that follows it
// anywhere in text: a name that no attribute of the file has.
std::string markFor(const std::string& text) {
  // If text holds the base once alone and once followed by two dashes, dashes becomes 1, then 3,
  // and the mark ends in three dashes. If text does not hold the base, the mark is the base
  // itself.
  const std::string base = "data-tarquel-shape";
  size_t dashes = 0;
  for (size_t at = text.find(base); at != std::string::npos; at = text.find(base, at + base.size())) {
    size_t run = 0;
    while (at + base.size() + run < text.size() && text[at + base.size() + run] == '-') ++run;
    dashes = std::max(dashes, run + 1);
  }
  return base + std::string(dashes, '-');
}

}  // namespace

// Bytes that are not UTF-8 come out as the replacement character, where a plain dump would throw.
std::string pageText(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string pathJson(HostArt id, const host::Art& art, bool withStyle) {
  std::string out = "{\"id\":" + std::to_string(id) + ",\"closed\":" + (art.closed ? "true" : "false") +
                    ",\"selected\":" + (art.selected ? "true" : "false") +
                    ",\"changed\":" + (art.changed ? "true" : "false") +
                    ",\"anchors\":" + std::to_string(art.segments.size()) + ",\"states\":[";
  for (size_t i = 0; i < art.states.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(art.states[i]);
  }
  out += ']';
  // art.style is dereferenced only when the style is asked for.
  if (withStyle) out += ",\"style\":" + nlohmann::json(host::svgStyle(*art.style)).dump();
  out += '}';
  return out;
}

std::string segmentBytes(std::span<const HostPathSegment> segments) {
  // Each segment takes six floats of 4 bytes: the point, then its in and out handles, x before y.
  std::string bytes(segments.size() * 24, '\0');
  char* at = bytes.data();
  for (const HostPathSegment& s : segments) {
    for (const float v : {s.p.x, s.p.y, s.in.x, s.in.y, s.out.x, s.out.y}) {
      uint32_t bits = 0;
      std::memcpy(&bits, &v, sizeof bits);
      // Shifting puts the lowest byte first whatever the machine's own order: 1.0f has the bits
      // 0x3F800000 and is written as 00 00 80 3F.
      for (int k = 0; k < 4; ++k) *at++ = static_cast<char>(bits >> (8 * k));
    }
  }
  return bytes;
}

nlohmann::json dialogJson(const dialogs::DialogState& state) {
  nlohmann::json items = nlohmann::json::array();
  for (const dialogs::ItemState& item : state.items) {
    nlohmann::json entries = nlohmann::json::array();
    for (const dialogs::EntryState& e : item.entries) {
      entries.push_back({{"text", e.text}, {"id", e.id}, {"enabled", e.enabled}, {"separator", e.separator}});
    }
    items.push_back({{"id", item.id},
                     {"kind", dialogs::kindName(item.kind)},
                     {"text", item.text},
                     {"value", item.value},
                     {"minimum", item.minimum},
                     {"maximum", item.maximum},
                     {"decimals", item.decimals},
                     {"enabled", item.enabled},
                     {"visible", item.visible},
                     {"bounds", rectJson(item.bounds)},
                     {"entries", std::move(entries)},
                     {"activeEntry", item.activeEntry},
                     {"drawing", drawingStepsJson(item.drawing)}});
  }
  return {{"name", state.name},
          {"templateId", state.templateId},
          {"caption", state.caption},
          {"modal", state.mode != dialogs::DialogMode::Modeless},
          {"bounds", rectJson(state.bounds)},
          {"defaultItem", state.defaultItem},
          {"cancelItem", state.cancelItem},
          {"drawing", drawingStepsJson(state.drawing)},
          {"items", std::move(items)}};
}

// Copies the text once from front to back, adding each shape's number as an attribute right after
// its tag name. With the bare mark, the tag of shape 3 gains data-tarquel-shape="3" before its
// other attributes. This relies on origins matching shapes index by index and on tag offsets that
// increase, since at only moves forward.
ShownDrawing showDrawing(const svg::SvgFile& file) {
  const svg::DocumentShapes& layout = file.layout();
  const std::string& text = file.text();
  ShownDrawing shown;
  shown.mark = markFor(text);
  shown.root = layout.toDocument(layout.root);
  // The 12 covers the space, the equals sign, two quotes and up to 8 digits, so the text normally
  // grows without reallocation.
  shown.svg.reserve(text.size() + layout.shapes.size() * (shown.mark.size() + 12));
  // Shapes with equal inverse transforms share one entry of maps: transforms A, B, A give two maps
  // and shapeMaps 0, 1, 0. A transform without an inverse has the empty key, so such shapes share
  // one empty entry.
  std::map<std::optional<std::array<double, 6>>, size_t> mapIndex;
  size_t at = 0;
  for (size_t i = 0; i < layout.shapes.size(); ++i) {
    const svg::ShapeOrigin& origin = layout.origins[i];
    const size_t nameEnd = svg::scanStartTag(text, origin.tagOffset).nameEnd;
    shown.svg.append(text, at, nameEnd - at);
    shown.svg += ' ' + shown.mark + "=\"" + std::to_string(i) + '"';
    at = nameEnd;
    const std::optional<svg::Affine> toUser = layout.toDocument(origin).inverse();
    std::optional<std::array<double, 6>> key;
    if (toUser) key = std::array{toUser->a, toUser->b, toUser->c, toUser->d, toUser->e, toUser->f};
    // maps.size() is the index a new entry is about to take; for a known key try_emplace ignores
    // it and found holds the earlier index.
    const auto [found, added] = mapIndex.try_emplace(key, shown.maps.size());
    if (added) shown.maps.push_back(toUser);
    shown.shapeMaps.push_back(found->second);
  }
  // What follows the last marked tag name, or the whole text when there are no shapes.
  shown.svg.append(text, at);
  return shown;
}

std::string drawingJson(ShownDrawing drawing, const std::vector<std::vector<HostArt>>& shapePaths, std::string_view name,
                        uint64_t generation) {
  std::string out = "{\"generation\":" + std::to_string(generation) + ",\"name\":" + pageText(std::string(name)) +
                    ",\"mark\":" + pageText(drawing.mark) + ",\"root\":" + affineJson(drawing.root).dump() + ",\"maps\":[";
  for (size_t i = 0; i < drawing.maps.size(); ++i) {
    if (i > 0) out += ',';
    // null keeps the place of a transform without an inverse, so that the indexes in "map" still
    // fit.
    out += drawing.maps[i] ? affineJson(*drawing.maps[i]).dump() : "null";
  }
  out += "],\"shapes\":[";
  for (size_t s = 0; s < drawing.shapeMaps.size(); ++s) {
    if (s > 0) out += ',';
    out += "{\"map\":" + std::to_string(drawing.shapeMaps[s]) + ",\"paths\":[";
    // shapePaths may be shorter than the list of shapes; the shapes beyond its end get an empty
    // "paths".
    if (s < shapePaths.size()) {
      for (size_t k = 0; k < shapePaths[s].size(); ++k) {
        if (k > 0) out += ',';
        out += std::to_string(shapePaths[s][k]);
      }
    }
    out += "]}";
  }
  // drawing was taken by value, so its text, the largest part, can be moved into the JSON value,
  // not copied.
  out += "],\"svg\":" + pageText(std::move(drawing.svg)) + '}';
  return out;
}

}  // namespace tarquel::studio
