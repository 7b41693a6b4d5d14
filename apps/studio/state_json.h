// The host's objects as the page reads them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/dialogs/dialog_state.h"
#include "platform/host/document.h"
#include "platform/svg/svg_file.h"

namespace tarquel::studio {

// The page's text of value: a string that is not UTF-8 (a file name may not be) is shown with
// U+FFFD in place of its stray bytes instead of failing the whole text.
std::string pageText(const nlohmann::json& value);

// {"id", "closed", "selected", "changed", "anchors", "states": [...], "style"}: one path of
// the document but for its coordinates (segmentBytes); "anchors" counts them. "style" (the SVG
// style of a new path) only when withStyle.
std::string pathJson(HostArt id, const host::Art& art, bool withStyle);

// The anchors' coordinates as 32-bit floats, little-endian, six to an anchor: point, incoming
// handle, outgoing handle, x before y. Exact, and the page reads them as they are.
std::string segmentBytes(std::span<const HostPathSegment> segments);

// A dialog as the dialog manager keeps it: caption, bounds on the screen, default and cancel
// items, and every item with its kind ("push button", ...), text, value, range, decimals,
// states, bounds, popup entries and drawing ({"step", "colour", "rect", "points"}).
nlohmann::json dialogJson(const dialogs::DialogState& state);

// The drawing as the page draws it, less the paths of each shape (known once it is open).
struct ShownDrawing {
  // The attribute that marks each shape's start tag: "data-tarquel-shape", lengthened by
  // dashes to a name that the file's text does not hold (so that no element has it twice).
  std::string mark;
  std::string svg;   // the file's text with mark="N" in the start tag of shape N
  svg::Affine root;  // the root's user space to document points
  // The maps from document points to the shapes' user spaces, each once (a drawing of many
  // shapes has few); nullopt for a shape whose map cannot be inverted.
  std::vector<std::optional<svg::Affine>> maps;
  std::vector<size_t> shapeMaps;  // for each shape, its map in maps
};

// Throws svg::SvgError when a shape's start tag cannot be read.
ShownDrawing showDrawing(const svg::SvgFile& file);

// The drawing's JSON for the page: {"generation", "name", "mark", "svg", "root": [a, b, c, d,
// e, f], "maps": [[a, b, c, d, e, f] or null, ...], "shapes": [{"map": its index in "maps",
// "paths": [ids]}, ...]}, shapePaths[N] being the ids of shape N's paths. Written directly:
// a drawing has hundreds of thousands of shapes.
std::string drawingJson(ShownDrawing drawing, const std::vector<std::vector<HostArt>>& shapePaths, std::string_view name,
                        uint64_t generation);

}  // namespace tarquel::studio
