#include "platform/svg/viewport.h"

#include <algorithm>
#include <array>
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
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimmed(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// A viewBox's four numbers: min-x, min-y, width, height.
std::optional<std::array<double, 4>> viewBox(const pugi::xml_node& svg) {
  const pugi::xml_attribute attr = svg.attribute("viewBox");
  if (!attr) return std::nullopt;
  try {
    NumberScanner in(attr.value());
    std::array<double, 4> box{};
    in.skipSpace();
    for (size_t i = 0; i < box.size(); ++i) {
      if (i > 0) in.skipCommaSpace();
      box[i] = in.number();
    }
    in.skipSpace();
    if (!in.atEnd()) in.fail("expected the end");
    if (box[2] < 0 || box[3] < 0) throw SvgError("negative size");
    return box;
  } catch (const SvgError& e) {
    throw SvgError(std::string("bad viewBox: ") + e.what());
  }
}

// A length attribute, fallback when absent; nullopt for a percentage of an unknown side.
std::optional<double> lengthAttribute(const pugi::xml_node& node, const char* name,
                                      LengthAxis axis, const Viewport& viewport,
                                      std::string_view fallback) {
  const pugi::xml_attribute attr = node.attribute(name);
  try {
    return parseLength(attr ? std::string_view(attr.value()) : fallback, axis, viewport);
  } catch (const SvgError& e) {
    throw SvgError(std::string(e.what()) + " in attribute " + name);
  }
}

// The map from a viewBox {min-x, min-y, width, height} (both sides positive) into a viewport
// of width w and height h at the origin, as the element's preserveAspectRatio says ([defer]
// <align> [meet | slice]). Throws SvgError for a preserveAspectRatio that cannot be read.
Affine fitViewBox(const pugi::xml_node& svg, const std::array<double, 4>& box, double w, double h) {
  const auto [minX, minY, boxWidth, boxHeight] = box;
  std::string align = "xmidymid";
  bool slice = false;
  if (const pugi::xml_attribute attr = svg.attribute("preserveAspectRatio")) {
    std::string words = lower(attr.value());
    std::replace(words.begin(), words.end(), '\t', ' ');
    std::vector<std::string> tokens;
    for (size_t pos = 0; pos < words.size();) {
      const size_t end = std::min(words.find(' ', pos), words.size());
      if (end > pos) tokens.push_back(words.substr(pos, end - pos));
      pos = end + 1;
    }
    if (!tokens.empty() && tokens.front() == "defer") tokens.erase(tokens.begin());
    static const std::array<std::string_view, 10> aligns{
        "none",     "xminymin", "xmidymin", "xmaxymin", "xminymid",
        "xmidymid", "xmaxymid", "xminymax", "xmidymax", "xmaxymax"};
    const bool ok = !tokens.empty() && tokens.size() <= 2 &&
                    std::find(aligns.begin(), aligns.end(), tokens[0]) != aligns.end() &&
                    (tokens.size() == 1 || tokens[1] == "meet" || tokens[1] == "slice");
    if (!ok) throw SvgError(std::string("bad preserveAspectRatio '") + attr.value() + "'");
    align = tokens[0];
    slice = tokens.size() == 2 && tokens[1] == "slice";
  }

  double sx = w / boxWidth, sy = h / boxHeight;
  double tx = 0, ty = 0;
  if (align != "none") {
    sx = sy = slice ? std::max(sx, sy) : std::min(sx, sy);
    // Where the scaled box sits in the free space: min, mid or max on each axis.
    const auto place = [](std::string_view part, double room) {
      return part == "min" ? 0.0 : part == "mid" ? room / 2 : room;
    };
    tx = place(std::string_view(align).substr(1, 3), w - boxWidth * sx);
    ty = place(std::string_view(align).substr(5, 3), h - boxHeight * sy);
  }
  return Affine::translate(tx, ty) * Affine::scale(sx, sy) * Affine::translate(-minX, -minY);
}

}  // namespace

std::optional<double> parseLength(std::string_view text, LengthAxis axis, const Viewport& viewport) {
  const std::string_view t = trimmed(text);
  NumberScanner in(t);
  double value = 0;
  try {
    value = in.number();
  } catch (const SvgError&) {
    throw SvgError("bad length '" + std::string(text) + "'");
  }
  std::string unit;
  while (!in.atEnd()) {
    unit += in.peek();
    in.advance();
  }
  unit = lower(unit);
  if (unit.empty() || unit == "px") return value;
  if (unit == "in") return value * 96;
  if (unit == "cm") return value * 96 / 2.54;
  if (unit == "mm") return value * 96 / 25.4;
  if (unit == "pt") return value * 96 / 72;
  if (unit == "pc") return value * 16;
  if (unit == "em" || unit == "ex") throw SvgError("unsupported unit '" + unit + "'");
  if (unit != "%") throw SvgError("bad length '" + std::string(text) + "'");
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
      return value / 100 * std::sqrt((*w * *w + *h * *h) / 2);
  }
  return std::nullopt;
}

Viewport rootViewport(const pugi::xml_node& root) {
  if (const auto box = viewBox(root)) return {(*box)[2], (*box)[3]};
  const Viewport none;
  return {lengthAttribute(root, "width", LengthAxis::horizontal, none, "100%"),
          lengthAttribute(root, "height", LengthAxis::vertical, none, "100%")};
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
  const std::optional<double> width = length("width", LengthAxis::horizontal, "100%");
  const std::optional<double> height = length("height", LengthAxis::vertical, "100%");
  if ((width && *width < 0) || (height && *height < 0))
    throw SvgError("negative width or height");
  if ((width && *width == 0) || (height && *height == 0)) return std::nullopt;

  const auto box = viewBox(svg);
  if (!box) return NestedViewport{Affine::translate(x, y), {width, height}};
  if ((*box)[2] == 0 || (*box)[3] == 0) return std::nullopt;
  return NestedViewport{Affine::translate(x, y) *
                            fitViewBox(svg, *box, known(width, "width"), known(height, "height")),
                        {(*box)[2], (*box)[3]}};
}

Affine rootToPoints(const pugi::xml_node& root) {
  const Affine pixels = Affine::scale(kPointsPerPixel, kPointsPerPixel);
  const auto box = viewBox(root);
  if (!box || (*box)[2] == 0 || (*box)[3] == 0) return pixels;
  // Absolute sizes only: a percentage is of a viewport the file does not know.
  const Viewport none;
  std::optional<double> width = lengthAttribute(root, "width", LengthAxis::horizontal, none, "100%");
  std::optional<double> height = lengthAttribute(root, "height", LengthAxis::vertical, none, "100%");
  if ((width && *width < 0) || (height && *height < 0)) throw SvgError("negative width or height");
  // A zero side draws nothing; the shapes are still read, a user unit to a pixel.
  if (width == 0.0 || height == 0.0) width = height = std::nullopt;
  const double boxWidth = (*box)[2], boxHeight = (*box)[3];
  // One known side scales the viewBox evenly, as the other side then follows the aspect ratio.
  if (width && !height) height = *width / boxWidth * boxHeight;
  if (height && !width) width = *height / boxHeight * boxWidth;
  // Neither: the viewBox is the page, a user unit to a pixel.
  if (!width) {
    width = boxWidth;
    height = boxHeight;
  }
  // The sides in points before the fit, so that a size in points fits exactly.
  return fitViewBox(root, *box, *width * kPointsPerPixel, *height * kPointsPerPixel);
}

}  // namespace tarquel::svg
