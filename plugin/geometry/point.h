// KPoint: a point or a vector of two 32-bit floats, in document units with y growing upwards.
// Every stored value is a float; arithmetic inside one operation runs in double.
#pragma once

#include <cmath>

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

// a.x·b.x + a.y·b.y in double, stored as float.
float dot(KPoint a, KPoint b);
// fsqrt of the float sum of squares.
float length(KPoint v);
float distance(KPoint p, KPoint q);

// Scales v to unit length; a vector of length 0.00001 or less is left unchanged.
void normalize(KPoint& v);
// Scales v to length L; a vector of length 0.00001 or less is left unchanged.
void setLength(KPoint& v, float L);
// Copies of normalize and setLength that return the result.
KPoint normalized(KPoint v);
KPoint withLength(KPoint v, float L);

// Both components below 0.00001 in magnitude.
bool isZero(KPoint v);
// Both differences below 0.00001 (in double).
bool equals(KPoint p, KPoint q);
// Either difference above 0.00001. Not the negation of equals: a difference of exactly
// 0.00001 makes both false.
bool differs(KPoint p, KPoint q);

// Turns p about centre by angle (radians, counter-clockwise with y up).
void rotateAbout(KPoint& p, float angle, KPoint centre);
// As rotateAbout with the sine and cosine given, for many points turning by one angle.
void rotateSinCos(KPoint& p, float s, float c, KPoint centre);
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
