// Path geometry in an element's user space: the reading of path data, and the builder that the
// basic shapes share with it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/svg/affine.h"

namespace tarquel::svg {

// One subpath as a chain of cubics: points[0] is the start, then every cubic adds its two
// control points and its end. A line is a cubic whose control points are its ends.
struct UserSubpath {
  std::vector<Vec2> points;
  bool closed = false;
  // How the commands drew it, beyond the points: the last one ended near the start (within the
  // tolerance of close) but not on it, and that end was taken as the start; an arc of more
  // than a quarter turn was drawn as several cubics.
  bool closedNearStart = false;
  bool arcInPieces = false;

  size_t cubicCount() const { return points.empty() ? 0 : (points.size() - 1) / 3; }
};

using UserPath = std::vector<UserSubpath>;

// Collects subpaths from drawing commands. A subpath that has no segment when the next one
// starts (or at the end) is dropped: a lone moveto draws nothing. Every point must be finite;
// a point that is not throws SvgError("coordinate out of range").
class PathBuilder {
public:
  void moveTo(Vec2 p);
  void lineTo(Vec2 p);
  void cubicTo(Vec2 c1, Vec2 c2, Vec2 p);
  // Quadratic with control point q, raised to a cubic.
  void quadTo(Vec2 q, Vec2 p);
  // Elliptical arc from the current point as SVG defines it (radii made positive and scaled up
  // when too small, the flags choosing one of four arcs), as cubics of at most 90 degrees each.
  // Equal end points draw nothing; a zero radius draws a line.
  void arcTo(double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, Vec2 p);
  // Closes the subpath: a line back to its start unless the current point is within 0.00001 of
  // it on both axes, in which case the last point becomes the start exactly. The current point
  // goes back to the start; a following drawing command starts a new subpath there.
  void close();

  // The current point: the end of the last command, (0, 0) before the first.
  Vec2 current() const { return current_; }
  bool hasSubpath() const { return open_; }
  // The subpaths so far; the builder is empty afterwards.
  UserPath finish();

private:
  void beginIfClosed();
  void push(Vec2 p);
  void endSubpath();

  UserPath path_;
  UserSubpath subpath_;
  Vec2 current_{0, 0};
  Vec2 start_{0, 0};
  bool open_ = false;  // subpath_ is being drawn
};

// Reads SVG path data: every command absolute and relative (M L H V C S Q T A Z), implicit
// repeats (pairs after a moveto are linetos), and numbers as SVG writes them ("1e-3", ".5.5",
// "-1-2"). Smooth curves reflect the previous control point only after a command of their
// own kind. An empty text is no subpath. Throws SvgError("bad path data: <fault> at character
// N") for any fault, such as data not starting with a moveto, a missing number or a bad flag.
UserPath parsePathData(std::string_view d);

}  // namespace tarquel::svg
