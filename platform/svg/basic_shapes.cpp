/*
 * Turns the attributes of a basic shape element into the outline it draws, in the element's own
 * coordinates. basicShapeGeometry picks a builder by tag, and the shapes made of lengths read them
 * through Lengths, which resolves them against the viewport and adds the attribute's name to
 * errors. Points lists are scanned directly as plain numbers. Outlines then go through a
 * PathBuilder in a fixed order: moveTo, the segments, close where the shape is closed, finish.
 * Curves start from the builder's current point, so reordering the calls changes the shape.
 */
#include "platform/svg/basic_shapes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/svg/numbers.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

// Control points at this fraction of the way to the corner make a cubic that stays within
// 0.03 percent of a quarter circle: 4/3 (sqrt 2 - 1).
constexpr double kQuarterArc = 0.55228474983079340;

// Reads a length attribute, fallback when absent or, for rx and ry, "auto".
class Lengths {
public:
  Lengths(const pugi::xml_node& element, const Viewport& viewport)
      : element_(element), viewport_(viewport) {}

  std::optional<double> optional(const char* name, LengthAxis axis) const {
    const pugi::xml_attribute attr = element_.attribute(name);
    if (!attr || std::string_view(attr.value()) == "auto") return std::nullopt;
    try {
      const std::optional<double> v = parseLength(attr.value(), axis, viewport_);
      // Failing here keeps nullopt unambiguous for callers: it means absent or "auto", not a
      // percentage that could not be resolved.
      if (!v)
        throw SvgError("percentage of a viewport of unknown size (the root svg element has "
                       "no viewBox, width or height)");
      return v;
    } catch (const SvgError& e) {
      // This also catches the throw just above, so that message names its attribute too.
      throw SvgError(std::string(e.what()) + " in attribute " + name);
    }
  }

  double value(const char* name, LengthAxis axis) const { return optional(name, axis).value_or(0); }

  // Positions may be negative and go through value; sizes may not. Zero passes, and the builders
  // treat it as nothing to draw.
  double size(const char* name, LengthAxis axis) const {
    const double v = value(name, axis);
    if (v < 0) throw SvgError(std::string("negative value in attribute ") + name);
    return v;
  }

private:
  // Both are references, so a Lengths must not outlive the element and viewport it was made from.
  const pugi::xml_node& element_;
  const Viewport& viewport_;
};

// A quarter of an ellipse from the current point to p, bulging towards corner.
void quarterTo(PathBuilder& out, Vec2 corner, Vec2 p) {
  // Each control point lies on the line from an end to the corner, which makes the curve leave and
  // arrive along the sides. From (10,0) to (0,10) with corner (10,10) they are about (10,5.52) and
  // (5.52,10).
  const Vec2 a = out.current();
  out.cubicTo({a.x + (corner.x - a.x) * kQuarterArc, a.y + (corner.y - a.y) * kQuarterArc},
              {p.x + (corner.x - p.x) * kQuarterArc, p.y + (corner.y - p.y) * kQuarterArc}, p);
}

// A line unless it has no length: the sides of a fully rounded rect vanish.
void lineIfLong(PathBuilder& out, Vec2 p) {
  if (!(out.current() == p)) out.lineTo(p);
}

UserPath rect(const Lengths& len) {
  const double x = len.value("x", LengthAxis::horizontal);
  const double y = len.value("y", LengthAxis::vertical);
  const double w = len.size("width", LengthAxis::horizontal);
  const double h = len.size("height", LengthAxis::vertical);
  std::optional<double> rx = len.optional("rx", LengthAxis::horizontal);
  std::optional<double> ry = len.optional("ry", LengthAxis::vertical);
  if ((rx && *rx < 0) || (ry && *ry < 0)) throw SvgError("negative corner radius");
  // Comes after the radius check, so a negative radius is an error even on a rect that draws
  // nothing.
  if (w == 0 || h == 0) return {};
  // If both are missing they stay empty through these two lines and become 0 below.
  if (!rx) rx = ry;
  if (!ry) ry = rx;
  // Clamping follows the copying, so the other radius inherits the unclamped value: width 100,
  // height 200 and rx 80 alone give rX 50 but rY 80.
  const double rX = std::min(rx.value_or(0), w / 2);
  const double rY = std::min(ry.value_or(0), h / 2);

  PathBuilder out;
  // One zero radius is enough to make all the corners square, whatever the other is.
  if (rX == 0 || rY == 0) {
    out.moveTo({x, y});
    out.lineTo({x + w, y});
    out.lineTo({x + w, y + h});
    out.lineTo({x, y + h});
  } else {
    const double r = x + w, b = y + h;
    out.moveTo({x + rX, y});
    lineIfLong(out, {r - rX, y});
    quarterTo(out, {r, y}, {r, y + rY});
    lineIfLong(out, {r, b - rY});
    quarterTo(out, {r, b}, {r - rX, b});
    lineIfLong(out, {x + rX, b});
    quarterTo(out, {x, b}, {x, b - rY});
    lineIfLong(out, {x, y + rY});
    quarterTo(out, {x, y}, {x + rX, y});
  }
  // For square corners this draws the left side; the rounded outline has already come back to its
  // start.
  out.close();
  return out.finish();
}

// Callers have ruled out negative radii. Four quarters, each starting where the last one ended,
// lead back to the first point.
UserPath ellipse(double cx, double cy, double rx, double ry) {
  if (rx == 0 || ry == 0) return {};
  PathBuilder out;
  out.moveTo({cx + rx, cy});
  quarterTo(out, {cx + rx, cy + ry}, {cx, cy + ry});
  quarterTo(out, {cx - rx, cy + ry}, {cx - rx, cy});
  quarterTo(out, {cx - rx, cy - ry}, {cx, cy - ry});
  quarterTo(out, {cx + rx, cy - ry}, {cx + rx, cy});
  out.close();
  return out.finish();
}

UserPath polyline(const pugi::xml_node& element, bool closed) {
  std::vector<double> v;
  try {
    // A missing attribute reads as an empty string and so gives no coordinates rather than an
    // error.
    NumberScanner in(element.attribute("points").value());
    in.skipSpace();
    while (!in.atEnd()) {
      // A separator is skipped only between numbers; a comma before the first one is left for
      // number() to meet.
      if (!v.empty()) in.skipCommaSpace();
      v.push_back(in.number());
      in.skipSpace();
    }
  } catch (const SvgError& e) {
    throw SvgError(std::string(e.what()) + " in attribute points");
  }
  // The loop below reads v[i + 1] and relies on this check.
  if (v.size() % 2 != 0) throw SvgError("odd number of coordinates in attribute points");
  PathBuilder out;
  for (size_t i = 0; i < v.size(); i += 2) {
    if (i == 0)
      out.moveTo({v[0], v[1]});
    else
      out.lineTo({v[i], v[i + 1]});
  }
  if (closed) out.close();
  return out.finish();
}

}  // namespace

UserPath basicShapeGeometry(const pugi::xml_node& element, std::string_view tag,
                            const Viewport& viewport) {
  const Lengths len(element, viewport);
  if (tag == "rect") return rect(len);
  if (tag == "circle") {
    const double r = len.size("r", LengthAxis::diagonal);
    return ellipse(len.value("cx", LengthAxis::horizontal), len.value("cy", LengthAxis::vertical),
                   r, r);
  }
  if (tag == "ellipse") {
    // Read with optional rather than size to tell a missing radius from a zero one: rx 5 alone
    // gives a circle of radius 5, while rx 5 with ry 0 draws nothing.
    std::optional<double> rx = len.optional("rx", LengthAxis::horizontal);
    std::optional<double> ry = len.optional("ry", LengthAxis::vertical);
    if ((rx && *rx < 0) || (ry && *ry < 0)) throw SvgError("negative radius");
    if (!rx) rx = ry;
    if (!ry) ry = rx;
    return ellipse(len.value("cx", LengthAxis::horizontal), len.value("cy", LengthAxis::vertical),
                   rx.value_or(0), ry.value_or(0));
  }
  if (tag == "line") {
    PathBuilder out;
    out.moveTo({len.value("x1", LengthAxis::horizontal), len.value("y1", LengthAxis::vertical)});
    out.lineTo({len.value("x2", LengthAxis::horizontal), len.value("y2", LengthAxis::vertical)});
    return out.finish();
  }
  // Any tag not matched above ends up here, so callers must pass only basic shape names.
  return polyline(element, tag == "polygon");
}

}  // namespace tarquel::svg
