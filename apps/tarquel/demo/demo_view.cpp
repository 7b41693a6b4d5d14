/*
 * Turns the paths of a document into an SVG picture, as strings of markup. pathsOf copies the
 * drawable paths out of the host's document, frameAround measures one or more such sets, and
 * viewPicture draws a set within a frame, so one frame passed to several calls gives pictures of
 * equal scale. Coordinates stay in the document's system, y upwards, through all the arithmetic;
 * the sign of y changes only as text is written. The drawing helpers need at least one segment in
 * each path, which pathsOf ensures by leaving out empty ones.
 */
#include "apps/tarquel/demo/demo_view.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "platform/charconv/float_chars.h"

namespace tarquel::cli {

namespace {
// A coordinate as the shortest text that reads back as the float.
std::string number(float value) {
  std::array<char, 32> buffer{};
  const auto result = chars::toChars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// A point of the document in the picture, whose y grows downwards.
std::string point(const HostPoint& p) { return number(p.x) + "," + number(-p.y); }

// True when both handles lie exactly on their anchors, which makes the cubic a straight line. The
// comparison is exact, so a handle even slightly off its anchor still gives a curve command.
bool retracted(const HostPathSegment& from, const HostPathSegment& to) {
  return from.out.x == from.p.x && from.out.y == from.p.y && to.in.x == to.p.x && to.in.y == to.p.y;
}

std::string pathData(const svg::Subpath& path) {
  const auto& s = path.segments;
  std::string d = "M " + point(s.front().p);
  // A closed path has one more curve than an open one, from the last anchor back to the first,
  // which the modulo below reaches. With 4 anchors that is 4 curves closed and 3 open; an open
  // path of one anchor has none and yields just the M command.
  const size_t curves = path.closed ? s.size() : s.size() - 1;
  for (size_t i = 0; i < curves; ++i) {
    const HostPathSegment& from = s[i];
    const HostPathSegment& to = s[(i + 1) % s.size()];
    d += retracted(from, to) ? " L " + point(to.p) : " C " + point(from.out) + " " + point(to.in) + " " + point(to.p);
  }
  if (path.closed) d += " Z";
  return d;
}

// An arrowhead halfway along curves of the path, pointing the way the curve runs: on each curve
// that ends at least eight sizes along the path (as the chords go) from the last arrow, so
// that many short curves do not bury the path under arrows.
std::string arrowsAlong(const svg::Subpath& path, float size) {
  const auto& s = path.segments;
  std::string arrows;
  const size_t curves = path.closed ? s.size() : s.size() - 1;
  // Starting at the full threshold gives the first curve an arrow however short it is. With size 2
  // the threshold is 16: on chords of 10 the first curve gets an arrow, the second reaches 10 and
  // is passed over, the third reaches 20 and gets one.
  double travelled = 8.0 * size;
  for (size_t i = 0; i < curves; ++i) {
    const HostPathSegment& from = s[i];
    const HostPathSegment& to = s[(i + 1) % s.size()];
    travelled += std::hypot(to.p.x - from.p.x, to.p.y - from.p.y);
    if (travelled < 8.0 * size) continue;
    travelled = 0;
    // The point and the tangent of the cubic at t = 1/2.
    const double x = (from.p.x + 3.0 * from.out.x + 3.0 * to.in.x + to.p.x) / 8;
    const double y = (from.p.y + 3.0 * from.out.y + 3.0 * to.in.y + to.p.y) / 8;
    double dx = (to.p.x + to.in.x - from.out.x - from.p.x) * 0.75;
    double dy = (to.p.y + to.in.y - from.out.y - from.p.y) * 0.75;
    const double length = std::hypot(dx, dy);
    // Without a direction there is no arrow, as when all four points coincide. Written as a
    // negation, the test also skips NaN, and it keeps the divisions below from dividing by zero.
    if (!(length > 0)) continue;
    dx /= length;
    dy /= length;
    const auto corner = [&](double along, double across) {
      // Along follows the unit tangent, across its quarter turn (-dy, dx). For a curve running
      // right with size 10, the tip is 10 right of the middle and the two back corners 10 left of
      // it, 8 above and 8 below.
      const HostPoint p{static_cast<float>(x + dx * along - dy * across), static_cast<float>(y + dy * along + dx * across)};
      return point(p);
    };
    arrows += "<path d=\"M " + corner(size, 0) + " L " + corner(-size, size * 0.8) + " L " + corner(-size, -size * 0.8) +
              " Z\"/>";
  }
  return arrows;
}
}  // namespace

PathSet pathsOf(const host::Document& document) {
  PathSet paths;
  for (const HostArt handle : document.paths()) {
    const host::Art& art = document.art(handle);
    if (!art.segments.empty()) paths.push_back({art.segments, art.closed});
  }
  return paths;
}

size_t anchorCount(const PathSet& paths) {
  size_t count = 0;
  for (const svg::Subpath& path : paths) count += path.segments.size();
  return count;
}

Frame frameAround(const std::vector<const PathSet*>& sets) {
  bool any = false;
  Frame f;
  const auto include = [&](const HostPoint& p) {
    // The first point replaces the zero frame; otherwise the origin would count as part of every
    // drawing.
    if (!any) {
      f = {p.x, p.y, p.x, p.y};
      any = true;
    }
    f = {std::min(f.left, p.x), std::min(f.bottom, p.y), std::max(f.right, p.x), std::max(f.top, p.y)};
  };
  for (const PathSet* set : sets) {
    for (const svg::Subpath& path : *set) {
      for (const HostPathSegment& s : path.segments) {
        include(s.p);
        include(s.in);
        include(s.out);
      }
    }
  }
  if (!any) return {-50, -50, 50, 50};
  // The floor of 1 keeps the frame from having no area: a single point gets a margin of 0.05 on
  // each side, while a drawing of 200 by 100 gets 10.
  const float margin = std::max({f.right - f.left, f.top - f.bottom, 1.0f}) / 20;
  return {f.left - margin, f.bottom - margin, f.right + margin, f.top + margin};
}

std::string viewPicture(const PathSet& paths, const Frame& frame, bool arrows, bool anchors) {
  const float width = frame.right - frame.left;
  const float height = frame.top - frame.bottom;
  // Dots and lines keep their size on the screen whatever the frame's size.
  const float unit = std::max(width, height) / 400;
  // With y negated, the frame's top becomes the smallest y of the picture: a frame from 0 up to
  // 100 starts at -100 and runs down to 0.
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + number(frame.left) + " " +
                    number(-frame.top) + " " + number(width) + " " + number(height) + "\">\n";
  svg += "<rect x=\"" + number(frame.left) + "\" y=\"" + number(-frame.top) + "\" width=\"" + number(width) +
         "\" height=\"" + number(height) + "\" fill=\"#ffffff\"/>\n";
  const std::string stroke = number(1.6f * unit);
  for (const svg::Subpath& path : paths) {
    svg += "<path d=\"" + pathData(path) + "\" fill=\"" + (path.closed ? "#a8c5e8" : "none") +
           "\" fill-opacity=\"0.55\" fill-rule=\"evenodd\" stroke=\"#1d3557\" stroke-width=\"" + stroke +
           "\" stroke-linejoin=\"round\"";
    svg += "/>\n";
  }
  // SVG paints in document order, so arrows and then dots come after all the paths to lie on top
  // of them.
  if (arrows) {
    svg += "<g fill=\"#d97706\">\n";
    for (const svg::Subpath& path : paths) svg += arrowsAlong(path, 8.0f * unit) + "\n";
    svg += "</g>\n";
  }
  if (anchors) {
    const std::string radius = number(2.2f * unit);
    svg += "<g fill=\"#e63946\">\n";
    for (const svg::Subpath& path : paths) {
      for (const HostPathSegment& s : path.segments)
        svg += "<circle cx=\"" + number(s.p.x) + "\" cy=\"" + number(-s.p.y) + "\" r=\"" + radius + "\"/>";
      svg += "\n";
    }
    svg += "</g>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace tarquel::cli
