/*
 * Rotates and reflects points and classifies the turn that three points make. Differences and
 * products run in double and are narrowed to float at particular steps, so moving a narrowing can
 * flip a result near a threshold. Both reflections work out a projection factor and share one
 * helper for the mirroring.
 */
#include "plugin/geometry/point.h"

#include "plugin/geometry/tolerance.h"

namespace {
float narrow(double v) { return static_cast<float>(v); }

float squaredLength(double dx, double dy) { return narrow(dx * dx + dy * dy); }

// The reflection of offset q in the line through the origin with direction d, where k is the
// projection factor of q on d (0 for a zero direction).
KPoint mirrorOffset(KPoint q, KPoint d, float k) {
  // d·k is the foot of the perpendicular, and q moves twice the way to it: q = (3, 4), d = (1, 0),
  // k = 3 gives (3, -4). With k = 0 the result is -q.
  return {narrow(q.x + (double(narrow(double(d.x) * k)) - q.x) * 2),
          narrow(q.y + (double(narrow(double(d.y) * k)) - q.y) * 2)};
}
}  // namespace

void rotateAbout(KPoint& p, float angle, KPoint centre) { rotateSinCos(p, fsin(angle), fcos(angle), centre); }

void rotate(KPoint& v, float angle) { rotateAbout(v, angle, {0, 0}); }

float cosAngle(KPoint a, KPoint b) { return dot(normalized(a), normalized(b)); }

bool isClockwise(KPoint a, KPoint b, KPoint c) {
  const float cax = narrow(double(c.x) - a.x);
  const float bay = narrow(double(b.y) - a.y);
  const float bax = narrow(double(b.x) - a.x);
  const float cay = narrow(double(c.y) - a.y);
  // For a = (0, 0), b = (1, 0), c = (0, -1) this is 0 > -1: clockwise.
  return double(cax) * bay > double(bax) * cay;
}

bool isCollinear(KPoint a, KPoint b, KPoint c) {
  const double bx = double(b.x) - a.x;
  const double by = double(b.y) - a.y;
  const float h = squaredLength(bx, by);
  // Also keeps the division by h below away from zero.
  if (h < kCollinearBaseSquared) return true;
  const double cx = double(c.x) - a.x;
  const double cy = double(c.y) - a.y;
  // Cross product squared over base squared is the squared distance of c from the line, so no root
  // is needed.
  const double cross = double(narrow(by * cx)) - narrow(bx * cy);
  return narrow(cross * cross / h) <= kCollinearDistanceSquared;
}

bool isStraightAngle(KPoint a, KPoint b, KPoint c) {
  const float ab = squaredLength(double(a.x) - b.x, double(a.y) - b.y);
  const float bc = squaredLength(double(b.x) - c.x, double(b.y) - c.y);
  const float ac = squaredLength(double(a.x) - c.x, double(a.y) - c.y);
  // Law of cosines on squared sides: for three points one unit apart on a line, (4 - 1 - 1) / -2 =
  // -1.
  const double num = double(ac) - ab - bc;
  const double den = fsqrt(narrow(double(bc) * ab)) * -2.0;
  // With a == b or b == c this is 0 / 0: NaN compares false, so the angle is not straight.
  return narrow(num / den) < kStraightAngleCosine;
}

KPoint reflectInDirection(KPoint p, KPoint d) {
  const float e = squaredLength(d.x, d.y);
  // e is a squared length, so a direction shorter than about 0.0032 counts as zero here.
  const float k = e < kTolerance ? 0.0f : narrow((double(d.x) * p.x + double(d.y) * p.y) / e);
  return mirrorOffset(p, d, k);
}

KPoint reflectInLineThrough(KPoint p, KPoint o, KPoint d) {
  const KPoint q = p - o;
  const bool zeroDirection = std::fabs(d.x) < kTolerance && std::fabs(d.y) < kTolerance;
  const float k = zeroDirection ? 0.0f
                                : narrow((double(d.x) * q.x + double(d.y) * q.y) /
                                         (double(d.x) * d.x + double(d.y) * d.y));
  return mirrorOffset(q, d, k) + o;
}
