/*
 * Turns the text of svg length, viewBox and preserveAspectRatio attributes into numbers, and from
 * them works out where a nested svg element lies in its parent. nestedViewport drives the rest: it
 * reads x, y, width and height through lengthAttribute and parseLength against the parent's
 * viewport, then fits the viewBox with fitViewBox. An empty optional is not an error: from
 * parseLength it means a percentage of an unknown side, from nestedViewport an element that draws
 * nothing. Text that cannot be read throws SvgError.
 */
#include "platform/svg/viewport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "platform/svg/numbers.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative values, which bytes above 127 have where char is
  // signed; hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A length attribute, fallback when absent; nullopt for a percentage of an unknown side.
std::optional<double> lengthAttribute(const pugi::xml_node& node, const char* name,
                                      LengthAxis axis, const Viewport& viewport,
                                      std::string_view fallback) {
  const pugi::xml_attribute attr = node.attribute(name);
  try {
    // The fallback stands in only for a missing attribute; one that is present but empty is parsed
    // as it is.
    return parseLength(attr ? std::string_view(attr.value()) : fallback, axis, viewport);
  } catch (const SvgError& e) {
    throw SvgError(std::string(e.what()) + " in attribute " + name);
  }
}

}  // namespace

std::optional<double> parseLength(std::string_view text, LengthAxis axis, const Viewport& viewport) {
  const std::optional<WrittenLength> length = readLength(text);
  if (!length) throw SvgError("bad length '" + std::string(text) + "'");
  // Absolute units end here and need no viewport. What goes on is a percentage, a font-relative
  // unit or an unknown one.
  if (const std::optional<double> pixels = inPixels(*length)) return pixels;
  const std::string& unit = length->unit;
  if (unit == "em" || unit == "ex" || unit == "rem" || unit == "ch")
    throw SvgError("unsupported unit '" + unit + "'");
  if (unit != "%") throw SvgError("bad length '" + std::string(text) + "'");
  const double value = length->number;
  const auto& w = viewport.width;
  const auto& h = viewport.height;
  switch (axis) {
    case LengthAxis::horizontal:
      if (!w) return std::nullopt;
      return value / 100 * *w;
    case LengthAxis::vertical:
      if (!h) return std::nullopt;
      return value / 100 * *h;
    case LengthAxis::diagonal:
      if (!w || !h) return std::nullopt;
      // For a viewport of 300 by 400 the diagonal is sqrt((90000 + 160000) / 2), about 353.6, so
      // 10% gives about 35.4.
      return value / 100 * std::sqrt((*w * *w + *h * *h) / 2);
  }
  return std::nullopt;
}

ViewBox parseViewBox(std::string_view text) {
  try {
    NumberScanner in(text);
    ViewBox box{};
    in.skipSpace();
    for (size_t i = 0; i < box.size(); ++i) {
      // Commas are skipped only between two numbers, not before the first or after the last.
      if (i > 0) in.skipCommaSpace();
      box[i] = in.number();
    }
    in.skipSpace();
    if (!in.atEnd()) in.fail("expected the end");
    return box;
  } catch (const SvgError& e) {
    throw SvgError(std::string("bad viewBox: ") + e.what());
  }
}

AspectRatio parseAspectRatio(std::string_view text) {
  std::string words = lower(text);
  std::replace(words.begin(), words.end(), '\t', ' ');
  std::vector<std::string> tokens;
  for (size_t pos = 0; pos < words.size();) {
    // The last word has no space after it; the clamp turns npos into the text's length, and pos
    // then passes the end and stops the loop. Runs of spaces give end == pos and add no token.
    const size_t end = std::min(words.find(' ', pos), words.size());
    if (end > pos) tokens.push_back(words.substr(pos, end - pos));
    pos = end + 1;
  }
  // "defer" is dropped and has no effect. Standing alone it leaves no tokens, which is rejected
  // below.
  if (!tokens.empty() && tokens.front() == "defer") tokens.erase(tokens.begin());
  static const std::array<std::string_view, 10> aligns{
      "none",     "xminymin", "xmidymin", "xmaxymin", "xminymid",
      "xmidymid", "xmaxymid", "xminymax", "xmidymax", "xmaxymax"};
  const bool ok = !tokens.empty() && tokens.size() <= 2 &&
                  std::find(aligns.begin(), aligns.end(), tokens[0]) != aligns.end() &&
                  (tokens.size() == 1 || tokens[1] == "meet" || tokens[1] == "slice");
  if (!ok) throw SvgError("bad preserveAspectRatio '" + std::string(text) + "'");
  return {tokens[0], tokens.size() == 2 && tokens[1] == "slice"};
}

// Divides by the box's sides, so neither may be zero. Example: a 100 by 50 box in a 200 by 200
// viewport has scales 2 and 4. Meet takes 2, leaving 100 free vertically, so ymid gives ty = 50;
// slice takes 4, making the horizontal room -200, so xmid gives tx = -100 and both sides overflow
// equally.
Affine fitViewBox(const ViewBox& box, double w, double h, const AspectRatio& ratio) {
  const auto [minX, minY, boxWidth, boxHeight] = box;
  double sx = w / boxWidth, sy = h / boxHeight;
  double tx = 0, ty = 0;
  if (ratio.align != "none") {
    sx = sy = ratio.slice ? std::max(sx, sy) : std::min(sx, sy);
    // Where the scaled box sits in the free space: min, mid or max on each axis.
    const auto place = [](std::string_view part, double room) {
      return part == "min" ? 0.0 : part == "mid" ? room / 2 : room;
    };
    // Cuts the alignment by position: "xmidymax" gives "mid" at 1 and "max" at 5. This relies on
    // the lower-case, eight-letter names that parseAspectRatio lets through.
    tx = place(std::string_view(ratio.align).substr(1, 3), w - boxWidth * sx);
    ty = place(std::string_view(ratio.align).substr(5, 3), h - boxHeight * sy);
  }
  // Applied from right to left: the box's corner moves to the origin, is scaled, then placed.
  return Affine::translate(tx, ty) * Affine::scale(sx, sy) * Affine::translate(-minX, -minY);
}

std::optional<NestedViewport> nestedViewport(const pugi::xml_node& svg, const Viewport& parent) {
  const auto length = [&](const char* name, LengthAxis axis, std::string_view fallback) {
    return lengthAttribute(svg, name, axis, parent, fallback);
  };
  const auto known = [](std::optional<double> v, const char* name) {
    if (!v)
      throw SvgError(std::string("percentage in attribute ") + name +
                     " of a viewport of unknown size");
    return *v;
  };
  const double x = known(length("x", LengthAxis::horizontal, "0"), "x");
  const double y = known(length("y", LengthAxis::vertical, "0"), "y");
  // These two may stay unknown: without a viewBox they pass on as the unknown sides of the new
  // viewport, and only fitting a viewBox demands them.
  const std::optional<double> width = length("width", LengthAxis::horizontal, "100%");
  const std::optional<double> height = length("height", LengthAxis::vertical, "100%");
  // Negative sizes are tested before zero ones, so a width of 0 with a height of -1 throws rather
  // than counting as nothing to draw.
  if ((width && *width < 0) || (height && *height < 0))
    throw SvgError("negative width or height");
  if ((width && *width == 0) || (height && *height == 0)) return std::nullopt;

  const pugi::xml_attribute viewBox = svg.attribute("viewBox");
  if (!viewBox) return NestedViewport{Affine::translate(x, y), {width, height}};
  const ViewBox box = parseViewBox(viewBox.value());
  if (box[2] < 0 || box[3] < 0) throw SvgError("bad viewBox: negative size");
  // Leaving here also keeps a zero side from the divisions in fitViewBox.
  if (box[2] == 0 || box[3] == 0) return std::nullopt;
  AspectRatio ratio;
  if (const pugi::xml_attribute attr = svg.attribute("preserveAspectRatio")) ratio = parseAspectRatio(attr.value());
  // The box is fitted at the origin and then moved by x and y. Percentages inside the element
  // refer to the viewBox's sides, not to its width and height.
  return NestedViewport{Affine::translate(x, y) *
                            fitViewBox(box, known(width, "width"), known(height, "height"), ratio),
                        {box[2], box[3]}};
}

}  // namespace tarquel::svg
