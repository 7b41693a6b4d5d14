#include "plugin/geometry/bezier.h"

#include <algorithm>

#include "plugin/geometry/check.h"
#include "plugin/geometry/tolerance.h"

namespace {
float narrow(double v) { return static_cast<float>(v); }

bool inClosedRange(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }

bool strictSignChange(float a, float b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// A curve's y and its speed along y, for the root search, which looks at nothing else: the
// same floats as evaluate(t).y and derivative(t).y, the derivative's terms worked out once. Its
// x is needed only to tell whether the fallback of derivative applies, which it cannot while
// the y part is 0.00001 or more.
class KCurveY {
 public:
  explicit KCurveY(const KBezier& c) : c_(c), terms_(c) {}

  float at(float t) const {
    const double s = 1.0 - t;
    return narrow(c_.p0.y * (s * s * s) + c_.p1.y * (3.0 * t * s * s) + c_.p2.y * (3.0 * t * t * s) +
                  c_.p3.y * (double(t) * t * t));
  }
  float speedAt(float t) const {
    const float dy = terms_.yAt(t);
    return std::fabs(dy) < kTolerance ? c_.derivative(t).y : dy;
  }

 private:
  const KBezier& c_;
  const KDerivativeTerms terms_;
};

// A root of the curve's y in [t1, t2], where y(t1) = y1 and y(t2) = y2 change sign strictly:
// Newton–Raphson steps, falling back to bisection whenever a step leaves the bracket.
// On a steep curve no float t may bring |y| within 0.00001; the search then ends when a
// Newton step can no longer move t, or after its 21 steps, with the closest point it met
// rather than with the last bisection, which may lie far from the root.
float safeguardedRoot(const KCurveY& curve, float y1, float t1, float y2, float t2) {
  check(t1 >= 0 && t1 < t2 && t2 <= 1);
  check(strictSignChange(y1, y2));
  float lo = t1, hi = t2, ylo = y1, yhi = y2;
  float t = (t1 + t2) * 0.5f;
  float y = curve.at(t);
  float dy = curve.speedAt(t);
  float best = t, bestY = std::fabs(y);
  for (int i = 0; i < 21; ++i) {
    check(strictSignChange(ylo, yhi));
    float next = (lo + hi) * 0.5f;
    if (std::fabs(dy) > kTolerance) {
      const float newton = narrow(t - double(y) / dy);
      if (newton == t) return best;
      if (lo < newton && newton < hi) next = newton;
    }
    t = next;
    y = curve.at(t);
    dy = curve.speedAt(t);
    if (y > 0) {
      if (yhi > 0) hi = t, yhi = y;
      else lo = t, ylo = y;
    } else if (y < 0) {
      if (yhi < 0) hi = t, yhi = y;
      else lo = t, ylo = y;
    } else {
      lo = t, ylo = y;
    }
    if (std::fabs(y) <= kTolerance) return t;
    if (std::fabs(y) < bestY) best = t, bestY = std::fabs(y);
  }
  return best;
}

// How far the turned end of a line may lie off the axis: 0.0002, or a few float steps of the
// line's coordinates where those are so large (beyond 200) that one step exceeds it.
double turnedEndAllowance(const KLine& line) {
  const float largest = std::max({std::fabs(line.start.x), std::fabs(line.start.y), std::fabs(line.end.x),
                                  std::fabs(line.end.y)});
  return std::max(0.0002, 1e-6 * largest);
}
}  // namespace

KPoint KBezier::derivative(float t) const {
  const KDerivativeTerms terms(*this);
  const KPoint d = terms.at(t);
  if (!isZero(d)) return d;
  return terms.at(t == 0 ? kTangentStep : narrow(double(t) - kTangentStep));
}

float KBezier::polygonLength() const { return distance(p0, p1) + distance(p1, p2) + distance(p2, p3); }

float KBezier::estimateLength() const { return narrow((double(polygonLength()) + distance(p0, p3)) * 0.5); }

bool KBezier::isStraight() const {
  if (equals(p0, p1) && equals(p2, p3)) return true;
  return isCollinear(p0, p2, p3) && isCollinear(p0, p1, p3) && inClosedRange(p1.x, p0.x, p3.x) &&
         inClosedRange(p2.x, p0.x, p3.x) && inClosedRange(p1.y, p0.y, p3.y) && inClosedRange(p2.y, p0.y, p3.y);
}

bool KBezier::isSmoothJoin(const KBezier& next) const {
  KPoint u = p3 - p2;
  if (isZero(u)) {
    u = p3 - evaluate(0.99f);
    if (isZero(u)) return false;
  }
  KPoint w = next.p1 - next.p0;
  if (isZero(w)) {
    w = next.evaluate(0.01f) - next.p0;
    if (isZero(w)) return false;
  }
  normalize(u);
  normalize(w);
  return dot(u, w) > kCosOneDegree;
}

KBounds KBezier::controlBounds() const {
  return {std::min({p0.x, p1.x, p2.x, p3.x}), std::max({p0.x, p1.x, p2.x, p3.x}),
          std::min({p0.y, p1.y, p2.y, p3.y}), std::max({p0.y, p1.y, p2.y, p3.y})};
}

std::pair<KBezier, KBezier> KBezier::split(float t) const {
  check(t >= 0 && t <= 1);
  if (t < kTolerance) return {KBezier{p0, p0, p0, p0}, *this};
  if (t > 1 - kTolerance) return {*this, KBezier{p3, p3, p3, p3}};
  KPoint w[4] = {p0, p1, p2, p3};
  KBezier left{}, right{};
  left.p0 = p0;
  right.p3 = p3;
  KPoint* const leftNext[3] = {&left.p1, &left.p2, &left.p3};
  KPoint* const rightNext[3] = {&right.p2, &right.p1, &right.p0};
  const double s = 1.0 - t;
  for (int k = 2, step = 0; k >= 0; --k, ++step) {
    for (int j = 0; j <= k; ++j) {
      w[j] = {narrow(t * double(w[j + 1].x) + s * w[j].x), narrow(t * double(w[j + 1].y) + s * w[j].y)};
    }
    *leftNext[step] = w[0];
    *rightNext[step] = w[k];
  }
  return {left, right};
}

void KBezier::reverse() {
  std::swap(p0, p3);
  std::swap(p1, p2);
}

int solveQuadratic(double a, double b, double c, double roots[2]) {
  int count = 0;
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return 0;
  const double sgn = b >= 0 ? 1.0 : -1.0;
  const double q = -0.5 * (b + sgn * std::sqrt(disc));
  if (std::fabs(a) > 1e-10) roots[count++] = q / a;
  if (std::fabs(q) > 1e-10) {
    const double r = c / q;
    if (!(count == 1 && roots[0] == r)) roots[count++] = r;
  }
  return count;
}

KCrossings KBezier::intersectLine(const KLine& line) const {
  // Turn the curve about line.start so that the line runs along +x, then shift it onto the x axis.
  const KPoint n = line.unitNormal();
  KBezier c = *this;
  for (KPoint* p : {&c.p0, &c.p1, &c.p2, &c.p3}) rotateSinCos(*p, n.x, n.y, line.start);
  KPoint end = line.end;
  rotateSinCos(end, n.x, n.y, line.start);
  check(std::fabs(double(end.y) - line.start.y) < turnedEndAllowance(line));
  const float y0 = line.start.y;
  for (KPoint* p : {&c.p0, &c.p1, &c.p2, &c.p3}) p->y -= y0;
  end.y -= y0;

  KCrossings out;
  const float ys[4] = {c.p0.y, c.p1.y, c.p2.y, c.p3.y};
  if (std::all_of(ys, ys + 4, [](float y) { return y > 0; }) || std::all_of(ys, ys + 4, [](float y) { return y < 0; }))
    return out;
  if (std::all_of(ys, ys + 4, [](float y) { return std::fabs(y) < kTolerance; })) {
    out.count = 2;
    out.t[0] = 0;
    out.t[1] = 1;
    out.lineT[0] = line.project(p0);
    out.lineT[1] = line.project(p3);
    return out;
  }

  // Breakpoints: the ends and the extremes of y strictly inside, in increasing t.
  double roots[2];
  const int rootCount = solveQuadratic(3.0 * (double(ys[3]) - ys[0] + 3.0 * ys[1] - 3.0 * ys[2]),
                                       2.0 * (3.0 * ys[0] - 6.0 * ys[1] + 3.0 * ys[2]), 3.0 * ys[1] - 3.0 * ys[0],
                                       roots);
  if (rootCount == 2 && roots[1] < roots[0]) std::swap(roots[0], roots[1]);
  float bt[4], by[4];
  int breaks = 0;
  bt[breaks] = 0, by[breaks++] = ys[0];
  for (int i = 0; i < rootCount; ++i) {
    // Judged as the float that is stored, so that a root just below 1 cannot become 1.
    const float r = narrow(roots[i]);
    if (r > 0 && r < 1) bt[breaks] = r, by[breaks++] = c.evaluate(r).y;
  }
  bt[breaks] = 1, by[breaks++] = ys[3];

  const KCurveY curveY(c);
  for (int i = 0; i + 1 < breaks; ++i) {
    const float ta = bt[i], ya = by[i], tb = bt[i + 1], yb = by[i + 1];
    check(tb >= ta);
    if ((ya > 0 && yb > 0) || (ya < 0 && yb < 0)) continue;
    if (ya == 0) {
      out.t[out.count++] = ta;
    } else if (yb != 0) {
      out.t[out.count++] = safeguardedRoot(curveY, ya, ta, yb, tb);
    }
  }
  const double run = double(end.x) - line.start.x;
  for (int i = 0; i < out.count; ++i) out.lineT[i] = narrow((double(c.evaluate(out.t[i]).x) - line.start.x) / run);
  if ((ys[0] >= 0 && ys[3] < 0) || (ys[0] <= 0 && ys[3] > 0)) check(out.count >= 1);
  return out;
}
