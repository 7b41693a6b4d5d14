// Points and affine maps of the plane in double precision, and the SVG transform attribute.
#pragma once

#include <optional>
#include <string_view>

namespace tarquel::svg {

struct Vec2 {
  double x;
  double y;

  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// The map (x, y) -> (a·x + c·y + e, b·x + d·y + f): SVG's matrix(a b c d e f).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // The map that undoes this one; nullopt when the determinant is zero or the inverse is not
  // finite.
  std::optional<Affine> inverse() const;

  static Affine translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Document coordinates from user space: y grows upwards.
  static Affine flipY() { return scale(1, -1); }
};

// (l * r)(p) = l(r(p)): r is applied first.
Affine operator*(const Affine& l, const Affine& r);

// Reads a transform list: matrix(6), translate(1 or 2), scale(1 or 2), rotate(1 or 3 numbers,
// degrees), skewX(1), skewY(1), separated by white space or commas, applied right to left as
// SVG does. An empty text is the identity. Throws SvgError naming the fault and its position.
Affine parseTransform(std::string_view text);

}  // namespace tarquel::svg
