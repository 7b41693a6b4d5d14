/*
 * Turns SVG path text into subpaths made only of cubics. parsePathData walks the text with a
 * NumberScanner, resolves relative coordinates against the builder's current point and hands every
 * segment to a PathBuilder. There lines, quadratics and arcs all end in cubicTo, so a subpath
 * grows by three points per segment after its start. The open subpath gathers in subpath_,
 * endSubpath moves it to path_, and finish hands that over.
 */
#include "platform/svg/path_data.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "platform/svg/numbers.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

// A closing point within this distance of the start, per axis, is the start: authoring tools
// round relative coordinates, so a drawn return to the start rarely lands on it exactly.
constexpr double kCloseTolerance = 0.00001;

Vec2 lerp(Vec2 a, Vec2 b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
Vec2 reflect(Vec2 p, Vec2 about) { return {2 * about.x - p.x, 2 * about.y - p.y}; }

}  // namespace

void PathBuilder::moveTo(Vec2 p) {
  endSubpath();
  current_ = start_ = p;
  subpath_.points.push_back(p);
  open_ = true;
}

// After close, current_ is the start just closed, so "M1 1 L5 1 Z L3 3" draws its last line from
// (1, 1) in a new subpath.
void PathBuilder::beginIfClosed() {
  if (!open_) moveTo(current_);
}

void PathBuilder::push(Vec2 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) throw SvgError("coordinate out of range");
  subpath_.points.push_back(p);
}

// The end doubles as the second control point, a pattern that close looks for when it moves the
// end.
void PathBuilder::lineTo(Vec2 p) { cubicTo(current_, p, p); }

void PathBuilder::cubicTo(Vec2 c1, Vec2 c2, Vec2 p) {
  beginIfClosed();
  push(c1);
  push(c2);
  push(p);
  current_ = p;
}

// The controls lie two thirds of the way from each end to q: from (0, 0) with q (3, 3) and p (6,
// 0) they are (2, 2) and (4, 2).
void PathBuilder::quadTo(Vec2 q, Vec2 p) {
  const Vec2 p0 = current_;
  cubicTo(lerp(p0, q, 2.0 / 3.0), lerp(p, q, 2.0 / 3.0), p);
}

void PathBuilder::arcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep,
                        Vec2 p) {
  const Vec2 p0 = current_;
  if (p0 == p) return;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (rx == 0 || ry == 0) {
    lineTo(p);
    return;
  }
  // Centre parameterisation of the SVG implementation notes, in the frame turned by -phi.
  const double phi = rotationDegrees * std::numbers::pi / 180.0;
  const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
  const double hx = (p0.x - p.x) / 2, hy = (p0.y - p.y) / 2;
  const double x1 = cosPhi * hx + sinPhi * hy;
  const double y1 = -sinPhi * hx + cosPhi * hy;
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Radii too small to span the end points grow until they just do: from (0, 0) to (10, 0) with
  // both radii 1, lambda is 25 and both become 5, which puts the centre midway.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double rx2 = rx * rx, ry2 = ry * ry;
  const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
  // For radii that were just scaled up the numerator is zero in theory, and rounding may take it
  // slightly below; max keeps sqrt from returning NaN.
  double coef = std::sqrt(std::max(0.0, (rx2 * ry2 - den) / den));
  if (largeArc == sweep) coef = -coef;
  const double cxp = coef * rx * y1 / ry;
  const double cyp = -coef * ry * x1 / rx;
  const Vec2 centre{cosPhi * cxp - sinPhi * cyp + (p0.x + p.x) / 2,
                    sinPhi * cxp + cosPhi * cyp + (p0.y + p.y) / 2};
  const double theta1 = std::atan2((y1 - cyp) / ry, (x1 - cxp) / rx);
  double delta = std::atan2((-y1 - cyp) / ry, (-x1 - cxp) / rx) - theta1;
  // As a difference of two atan2 results, delta can have either sign; a full turn added or taken
  // off gives it the direction that sweep asks for.
  if (sweep && delta < 0) delta += 2 * std::numbers::pi;
  if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
  if (!std::isfinite(delta) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
    throw SvgError("arc out of range");

  // Pieces of at most 90 degrees; the small slack keeps an exact quarter in one piece.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(delta) /
                                                            (std::numbers::pi / 2) - 1e-9)));
  // beginIfClosed comes first because starting a subpath resets subpath_, which would lose the
  // flag.
  if (pieces > 1) {
    beginIfClosed();
    subpath_.arcInPieces = true;
  }
  const double step = delta / pieces;
  // The handle length as a share of the tangent, about 0.5523 for a quarter turn. It takes the
  // sign of step, so the handles also point the right way when the angle falls.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  const auto onEllipse = [&](double t) {
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    return Vec2{centre.x + cosPhi * ex - sinPhi * ey, centre.y + sinPhi * ex + cosPhi * ey};
  };
  const auto tangent = [&](double t) {
    const double ex = -rx * std::sin(t), ey = ry * std::cos(t);
    return Vec2{cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey};
  };
  for (int i = 0; i < pieces; ++i) {
    const double t0 = theta1 + step * i, t1 = t0 + step;
    const Vec2 a = onEllipse(t0), da = tangent(t0);
    // The last piece ends on p itself, so rounding in the angles cannot shift the point from which
    // the next command starts.
    const Vec2 b = i + 1 == pieces ? p : onEllipse(t1);
    const Vec2 db = tangent(t1);
    cubicTo({a.x + k * da.x, a.y + k * da.y}, {b.x - k * db.x, b.y - k * db.y}, b);
  }
}

void PathBuilder::close() {
  if (!open_) return;
  const Vec2 last = subpath_.points.back();
  // "M0 0 L10 0 L0.000004 0 Z" ends within the tolerance: its last point becomes (0, 0) and
  // closedNearStart is set. An end at (0.5, 0) would get a closing line instead.
  if (std::abs(last.x - start_.x) <= kCloseTolerance &&
      std::abs(last.y - start_.y) <= kCloseTolerance) {
    if (subpath_.points.size() > 1) {
      // Keep the arriving handle of a retracted closing line retracted.
      Vec2& c2 = subpath_.points[subpath_.points.size() - 2];
      if (c2 == last) c2 = start_;
      subpath_.closedNearStart = !(last == start_);
      subpath_.points.back() = start_;
    }
  } else {
    lineTo(start_);
  }
  subpath_.closed = true;
  endSubpath();
  // When the end was moved onto the start, current_ still holds the end as drawn; a relative
  // command after Z must count from the exact start.
  current_ = start_;
}

// Resetting the whole of subpath_ also clears its flags, so closed or arcInPieces cannot carry
// over into the next subpath.
void PathBuilder::endSubpath() {
  if (open_ && subpath_.points.size() > 1) path_.push_back(std::move(subpath_));
  subpath_ = {};
  open_ = false;
}

UserPath PathBuilder::finish() {
  endSubpath();
  return std::exchange(path_, {});
}

UserPath parsePathData(std::string_view d) {
  try {
    NumberScanner in(d);
    PathBuilder out;
    // The kind of the previous segment, for the reflected control point of S and T.
    enum class Previous { other, cubic, quadratic } previous = Previous::other;
    Vec2 lastControl{0, 0};
    char command = 0;

    in.skipSpace();
    if (!in.atEnd() && in.peek() != 'M' && in.peek() != 'm')
      in.fail("path data must begin with a moveto");
    while (true) {
      in.skipSpace();
      if (in.atEnd()) break;
      const char c = in.peek();
      // command outlives the pass, so a number where a letter could stand repeats it. In "M1 2 3
      // 4" the 3 turns M into L, and the second pair becomes a line to (3, 4).
      if (std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) != std::string_view::npos) {
        command = c;
        in.advance();
      } else if (!in.atNumber()) {
        in.fail(std::string("unknown command '") + c + "'");
      } else if (command == 'Z' || command == 'z') {
        in.fail("expected a command");
      } else if (command == 'M') {
        command = 'L';  // pairs after a moveto are linetos
      } else if (command == 'm') {
        command = 'l';
      }

      const bool relative = command >= 'a' && command <= 'z';
      // Taken once per argument group: the points of a relative curve all count from where the
      // curve starts, not from each other.
      const Vec2 base = relative ? out.current() : Vec2{0, 0};
      bool first = true;
      // A comma is accepted only between arguments: in "L,1 2" skipSpace stops at the comma and
      // number() throws.
      const auto num = [&] {
        if (first)
          in.skipSpace();
        else
          in.skipCommaSpace();
        first = false;
        return in.number();
      };
      const auto pt = [&] {
        const double x = num();
        const double y = num();
        return Vec2{base.x + x, base.y + y};
      };
      // Flags may touch what follows: "A5 5 0 0110 20" has the flags 0 and 1 and the end point
      // (10, 20).
      const auto flag = [&] {
        in.skipCommaSpace();
        return in.flag();
      };

      Previous now = Previous::other;
      switch (command) {
        case 'M': case 'm': out.moveTo(pt()); break;
        case 'L': case 'l': out.lineTo(pt()); break;
        case 'H': case 'h': out.lineTo({base.x + num(), out.current().y}); break;
        case 'V': case 'v': out.lineTo({out.current().x, base.y + num()}); break;
        case 'C': case 'c': {
          const Vec2 c1 = pt(), c2 = pt(), p = pt();
          out.cubicTo(c1, c2, p);
          lastControl = c2;
          now = Previous::cubic;
          break;
        }
        case 'S': case 's': {
          // After "M0 0 C0 5 5 5 5 0" the control (5, 5) reflected about (5, 0) gives (5, -5).
          const Vec2 c1 = previous == Previous::cubic ? reflect(lastControl, out.current())
                                                      : out.current();
          const Vec2 c2 = pt(), p = pt();
          out.cubicTo(c1, c2, p);
          lastControl = c2;
          now = Previous::cubic;
          break;
        }
        case 'Q': case 'q': {
          const Vec2 q = pt(), p = pt();
          out.quadTo(q, p);
          lastControl = q;
          now = Previous::quadratic;
          break;
        }
        case 'T': case 't': {
          const Vec2 q = previous == Previous::quadratic ? reflect(lastControl, out.current())
                                                         : out.current();
          out.quadTo(q, pt());
          // The derived control point is kept, so in a run of T commands each one reflects that of
          // the one before.
          lastControl = q;
          now = Previous::quadratic;
          break;
        }
        case 'A': case 'a': {
          const double rx = num(), ry = num(), rotation = num();
          const bool largeArc = flag();
          const bool sweep = flag();
          out.arcTo(rx, ry, rotation, largeArc, sweep, pt());
          break;
        }
        default:  // Z or z
          out.close();
          break;
      }
      previous = now;
      // Separators between repeated argument groups may hold one comma.
      in.skipSpace();
      // A comma here commits the text to another number: "L1 2,3 4" repeats the command, while "L1
      // 2,L3 4" fails.
      if (!in.atEnd() && in.peek() == ',') {
        in.advance();
        in.skipSpace();
        if (!in.atNumber()) in.fail("expected a number");
      }
    }
    return out.finish();
  } catch (const SvgError& e) {
    throw SvgError(std::string("bad path data: ") + e.what());
  }
}

}  // namespace tarquel::svg
