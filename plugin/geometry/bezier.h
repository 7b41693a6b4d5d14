// KBezier: a cubic Bezier curve in Bernstein form, the unit of geometry of every path.
// Plain data: four points stored contiguously (eight floats), copied bytewise by the lists.
#pragma once

#include <cstdint>
#include <utility>

#include "plugin/geometry/line.h"

// Bounds of the four control points.
struct KBounds {
  float minX, maxX, minY, maxY;
};

// Where a curve crosses a line: the curve parameters in increasing order, and for each the
// parameter along the line (0 at line.start, 1 at line.end, outside [0, 1] beyond them).
struct KCrossings {
  int count = 0;  // 0..3
  float t[3] = {};
  float lineT[3] = {};
};

struct KBezier {
  KPoint p0;  // start anchor, t = 0
  KPoint p1;  // the start anchor's outgoing handle
  KPoint p2;  // the end anchor's incoming handle
  KPoint p3;  // end anchor, t = 1

  friend bool operator==(const KBezier&, const KBezier&) = default;

  // The point at t; any t is allowed (outside [0, 1] extrapolates).
  KPoint evaluate(float t) const;
  // The first derivative at t. Where it vanishes (an end whose handle is retracted) it is
  // taken 0.0001 further inside; it may still be zero for a curve whose points coincide.
  KPoint derivative(float t) const;
  // |p0p1| + |p1p2| + |p2p3|.
  float polygonLength() const;
  // Half of the control polygon plus the chord.
  float estimateLength() const;
  // True when p1, p2 and p3 all lie within 0.00001 of p0 on both axes: a curve that path
  // lists drop.
  bool isPointSized() const { return !differs(p1, p0) && !differs(p2, p0) && !differs(p3, p0); }
  // True when the curve is (nearly) a straight segment: both handles retracted, or both
  // control points on the chord's line and within the chord's box.
  bool isStraight() const;
  // True when this curve's end and next's start leave in directions within one degree.
  // False when either direction cannot be found. The join point itself is not compared.
  bool isSmoothJoin(const KBezier& next) const;
  KBounds controlBounds() const;
  // The two halves 0..t and t..1 (de Casteljau); they share the split point exactly.
  // t below 0.00001 gives a point-sized left half, above 0.99999 a point-sized right half.
  // Throws 1010 for t outside [0, 1].
  std::pair<KBezier, KBezier> split(float t) const;
  // Reverses the direction in place: swaps p0 with p3 and p1 with p2.
  void reverse();
  // The crossings of the curve with the infinite line, in increasing curve parameter.
  // A curve lying along the line gives its two ends. A touch at t = 1 exactly is not reported.
  // Throws 1010 for a degenerate line and when the root search loses its bracket.
  KCrossings intersectLine(const KLine& line) const;
};

static_assert(sizeof(KBezier) == 32, "a Bezier is eight floats");

// Inline: the fitter and the root search evaluate curves at every sample.
inline KPoint KBezier::evaluate(float t) const {
  const double s = 1.0 - t;
  const double b0 = s * s * s, b1 = 3.0 * t * s * s, b2 = 3.0 * t * t * s, b3 = double(t) * t * t;
  return {static_cast<float>(p0.x * b0 + p1.x * b1 + p2.x * b2 + p3.x * b3),
          static_cast<float>(p0.y * b0 + p1.y * b1 + p2.y * b2 + p3.y * b3)};
}

// The derivative as a polynomial in t, its coefficients worked out once for a curve that is
// evaluated at many parameters. at(t) is derivative(t) before the fallback where the
// derivative vanishes: the same floats.
struct KDerivativeTerms {
  double x0, x1, x2;  // 3(p1 − p0), 3p0 − 6p1 + 3p2 and −p0 + 3p1 − 3p2 + p3, along x
  double y0, y1, y2;  // the same along y

  explicit KDerivativeTerms(const KBezier& c)
      : x0(3 * (double(c.p1.x) - c.p0.x)),
        x1(3.0 * c.p0.x - 6.0 * c.p1.x + 3.0 * c.p2.x),
        x2(-double(c.p0.x) + 3.0 * c.p1.x - 3.0 * c.p2.x + c.p3.x),
        y0(3 * (double(c.p1.y) - c.p0.y)),
        y1(3.0 * c.p0.y - 6.0 * c.p1.y + 3.0 * c.p2.y),
        y2(-double(c.p0.y) + 3.0 * c.p1.y - 3.0 * c.p2.y + c.p3.y) {}

  float xAt(float t) const { return static_cast<float>(x0 + 2.0 * t * x1 + 3.0 * t * t * x2); }
  float yAt(float t) const { return static_cast<float>(y0 + 2.0 * t * y1 + 3.0 * t * t * y2); }
  KPoint at(float t) const { return {xAt(t), yAt(t)}; }
};

// The real roots of a·x² + b·x + c = 0, unsorted, into roots[0..count); returns count (0..2).
// A double root is reported once; a ≈ 0 gives the single root −c/b; a = b = 0 gives none.
int solveQuadratic(double a, double b, double c, double roots[2]);
