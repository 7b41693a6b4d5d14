#include "platform/host/curve_bounds.h"

#include <algorithm>
#include <cmath>

namespace tarquel::host {
namespace {

// The value at t of the cubic with coefficients a, b, c, d along one axis.
double cubicAt(double a, double b, double c, double d, double t) {
  const double u = 1 - t;
  return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Calls f(t) for each t strictly inside (0, 1) where the axis' derivative is zero.
template <typename F>
void forEachTurn(double a, double b, double c, double d, F f) {
  // The derivative over 3 is qa t^2 + qb t + qc.
  const double qa = -a + 3 * b - 3 * c + d;
  const double qb = 2 * (a - 2 * b + c);
  const double qc = b - a;
  const auto inside = [&](double t) {
    if (t > 0 && t < 1) f(t);
  };
  if (qa == 0) {
    if (qb != 0) inside(-qc / qb);
    return;
  }
  const double disc = qb * qb - 4 * qa * qc;
  if (disc < 0) return;
  const double root = std::sqrt(disc);
  inside((-qb + root) / (2 * qa));
  inside((-qb - root) / (2 * qa));
}

}  // namespace

void CurveBounds::add(const HostPoint& p) {
  if (empty_) {
    left_ = right_ = p.x;
    bottom_ = top_ = p.y;
    empty_ = false;
    return;
  }
  left_ = std::min<double>(left_, p.x);
  right_ = std::max<double>(right_, p.x);
  bottom_ = std::min<double>(bottom_, p.y);
  top_ = std::max<double>(top_, p.y);
}

void CurveBounds::addCubic(const HostPoint& p0, const HostPoint& p1, const HostPoint& p2,
                           const HostPoint& p3) {
  add(p0);
  add(p3);
  const auto at = [&](double t) {
    add({static_cast<float>(cubicAt(p0.x, p1.x, p2.x, p3.x, t)),
         static_cast<float>(cubicAt(p0.y, p1.y, p2.y, p3.y, t))});
  };
  forEachTurn(p0.x, p1.x, p2.x, p3.x, at);
  forEachTurn(p0.y, p1.y, p2.y, p3.y, at);
}

HostRect CurveBounds::rect() const {
  return {static_cast<float>(left_), static_cast<float>(top_), static_cast<float>(right_),
          static_cast<float>(bottom_)};
}

}  // namespace tarquel::host
