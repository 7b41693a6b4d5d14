// The host's objects as the page reads them.
#pragma once

#include <span>
#include <string>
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

// The drawing as the page draws it: {"svg": the file's text with a data-tarquel-shape="N"
// attribute in the start tag of shape N, "root": the map [a, b, c, d, e, f] from the root's
// user space to document points, "shapes": [{"tag", "toUser": the map from document points to
// the shape's user space, null when it cannot be inverted}]}. Throws svg::SvgError when a
// shape's start tag cannot be read.
nlohmann::json drawingJson(const svg::SvgFile& file);

}  // namespace tarquel::studio
