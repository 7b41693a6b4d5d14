// KPoint: a point or a vector of two 32-bit floats, in document units with y growing upwards.
// Every stored value is a float; arithmetic inside one operation runs in double.
#pragma once

#include <cmath>

#include "plugin/geometry/tolerance.h"

// Float math: the argument is widened to double, the double function applied, the result
// narrowed to float. Every length of the geometry core goes through fsqrt.
inline float fsqrt(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }
inline float fsin(float v) { return static_cast<float>(std::sin(static_cast<double>(v))); }
inline float fcos(float v) { return static_cast<float>(std::cos(static_cast<double>(v))); }
inline float fatan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

struct KPoint {
  float x;
  float y;

  // Exact identity; the tolerant tests are equals and differs.
  friend bool operator==(const KPoint&, const KPoint&) = default;
};

// Component-wise sum, difference and scaling, each component stored as float.
inline KPoint add(KPoint a, KPoint b) { return {a.x + b.x, a.y + b.y}; }
inline KPoint sub(KPoint a, KPoint b) { return {a.x - b.x, a.y - b.y}; }
inline KPoint scale(KPoint v, float s) { return {v.x * s, v.y * s}; }
inline KPoint neg(KPoint v) { return {-v.x, -v.y}; }
inline KPoint operator+(KPoint a, KPoint b) { return add(a, b); }
inline KPoint operator-(KPoint a, KPoint b) { return sub(a, b); }
inline KPoint operator-(KPoint v) { return neg(v); }
inline KPoint operator*(KPoint v, float s) { return scale(v, s); }

// The small operations below are inline: the fitter and the arc-length table call them for
// every sample.

// a.x·b.x + a.y·b.y in double, stored as float.
inline float dot(KPoint a, KPoint b) { return static_cast<float>(double(a.x) * b.x + double(a.y) * b.y); }
// fsqrt of the float sum of squares.
inline float length(KPoint v) { return fsqrt(static_cast<float>(double(v.x) * v.x + double(v.y) * v.y)); }
inline float distance(KPoint p, KPoint q) {
  const double dx = double(p.x) - q.x, dy = double(p.y) - q.y;
  return fsqrt(static_cast<float>(dx * dx + dy * dy));
}

// Scales v to unit length; a vector of length 0.00001 or less is left unchanged.
inline void normalize(KPoint& v) {
  const float len = length(v);
  if (len > kTolerance) {
    v.x /= len;
    v.y /= len;
  }
}
// Scales v to length L; a vector of length 0.00001 or less is left unchanged.
inline void setLength(KPoint& v, float L) {
  const float len = length(v);
  if (len > kTolerance) {
    const float f = L / len;
    v.x *= f;
    v.y *= f;
  }
}
// Copies of normalize and setLength that return the result.
inline KPoint normalized(KPoint v) {
  normalize(v);
  return v;
}
inline KPoint withLength(KPoint v, float L) {
  setLength(v, L);
  return v;
}

// Both components below 0.00001 in magnitude.
inline bool isZero(KPoint v) { return std::fabs(v.x) < kTolerance && std::fabs(v.y) < kTolerance; }
// Both differences below 0.00001 (in double).
inline bool equals(KPoint p, KPoint q) {
  return std::fabs(double(q.x) - p.x) < kTolerance && std::fabs(double(q.y) - p.y) < kTolerance;
}
// Either difference above 0.00001. Not the negation of equals: a difference of exactly
// 0.00001 makes both false.
inline bool differs(KPoint p, KPoint q) {
  return std::fabs(double(q.x) - p.x) > kTolerance || std::fabs(double(q.y) - p.y) > kTolerance;
}

// Turns p about centre by angle (radians, counter-clockwise with y up).
void rotateAbout(KPoint& p, float angle, KPoint centre);
// As rotateAbout with the sine and cosine given, for many points turning by one angle.
inline void rotateSinCos(KPoint& p, float s, float c, KPoint centre) {
  const float dx = static_cast<float>(double(p.x) - centre.x);
  const float dy = static_cast<float>(double(p.y) - centre.y);
  p.x = static_cast<float>(double(dx) * c - double(dy) * s) + centre.x;
  p.y = static_cast<float>(double(dy) * c + double(dx) * s) + centre.y;
}
void rotate(KPoint& v, float angle);

// Cosine of the angle between a and b; 0 when either is a zero vector.
float cosAngle(KPoint a, KPoint b);
// True when c lies clockwise of the direction a->b (cross product (b − a) × (c − a) < 0).
// Collinear points give false.
bool isClockwise(KPoint a, KPoint b, KPoint c);
// True when c lies on the line a–b within a squared distance of 5e-7; a base shorter than
// the square root of 5e-6 counts as collinear with anything.
bool isCollinear(KPoint a, KPoint b, KPoint c);
// True when the polyline a->b->c goes straight on at b (within about 0.08 degrees).
// False when a equals b or b equals c exactly.
bool isStraightAngle(KPoint a, KPoint b, KPoint c);

// p reflected in the line through the origin with direction d. A zero direction maps p to
// its mirror image through the origin.
KPoint reflectInDirection(KPoint p, KPoint d);
// p reflected in the line through o with direction d. A zero direction maps p to its mirror
// image through o.
KPoint reflectInLineThrough(KPoint p, KPoint o, KPoint d);
