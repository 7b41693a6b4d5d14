/*
 * Measures and mirrors against the infinite line through two points. project turns a point into a
 * parameter t and pointAt turns t back into a point; chained, they give the foot of the
 * perpendicular that distance and reflection need. Both throw on a degenerate line before doing
 * any arithmetic.
 */
#include "plugin/geometry/line.h"

#include "plugin/geometry/check.h"
#include "plugin/geometry/tolerance.h"

bool KLine::isDegenerate() const {
  return std::fabs(double(start.x) - end.x) < kTolerance && std::fabs(double(start.y) - end.y) < kTolerance;
}

float KLine::length() const { return distance(start, end); }

KPoint KLine::pointAt(float t) const {
  check(!isDegenerate());
  return {static_cast<float>(start.x + (double(end.x) - start.x) * t),
          static_cast<float>(start.y + (double(end.y) - start.y) * t)};
}

float KLine::project(KPoint p) const {
  check(!isDegenerate());
  const float dx = static_cast<float>(double(end.x) - start.x);
  const float dy = static_cast<float>(double(end.y) - start.y);
  const float px = static_cast<float>(double(p.x) - start.x);
  const float py = static_cast<float>(double(p.y) - start.y);
  // The check above keeps the divisor from being zero. From (0, 0) to (10, 0), p = (5, 3) gives 50
  // / 100 = 0.5.
  return static_cast<float>((double(px) * dx + double(py) * dy) / (double(dx) * dx + double(dy) * dy));
}

float KLine::distanceTo(KPoint p) const { return distance(p, pointAt(project(p))); }

KPoint KLine::unitNormal() const {
  check(!isDegenerate());
  const float len = length();
  return {-static_cast<float>(double(end.y) - start.y) / len, static_cast<float>(double(end.x) - start.x) / len};
}

void KLine::reflectPoint(KPoint& p) const {
  const KPoint f = pointAt(project(p));
  p.x = static_cast<float>((double(f.x) - p.x) * 2 + p.x);
  p.y = static_cast<float>((double(f.y) - p.y) * 2 + p.y);
}

void KLine::reflectVector(KPoint& v) const {
  // The start lies on the line and is its own mirror image, so subtracting it again leaves the
  // mirrored direction.
  KPoint q = v + start;
  reflectPoint(q);
  v = q - start;
}
