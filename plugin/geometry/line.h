// KLine: a directed segment from start (t = 0) to end (t = 1). Most operations treat it as
// the infinite line through the two points; those marked "needs a line" throw the internal
// check failure 1010 when the line is degenerate (its ends equal within 0.00001 per axis).
#pragma once

#include "plugin/geometry/point.h"

struct KLine {
  KPoint start;
  KPoint end;

  KLine() = default;  // uninitialised, like a KPoint
  KLine(float startX, float startY, float endX, float endY) : start{startX, startY}, end{endX, endY} {}
  KLine(KPoint s, KPoint e) : start(s), end(e) {}

  bool isDegenerate() const;
  float length() const;
  // Needs a line. start + (end − start)·t; t is not clamped.
  KPoint pointAt(float t) const;
  // Needs a line. The t of the foot of the perpendicular from p; below 0 or above 1 when the
  // foot lies outside the segment.
  float project(KPoint p) const;
  // Needs a line. Distance from p to the infinite line.
  float distanceTo(KPoint p) const;
  // Needs a line. The unit direction turned a quarter turn counter-clockwise (y up).
  KPoint unitNormal() const;
  // Needs a line. Mirrors the point p in the line, in place.
  void reflectPoint(KPoint& p) const;
  // Needs a line. Mirrors the direction vector v in the line, in place.
  void reflectVector(KPoint& v) const;
};
