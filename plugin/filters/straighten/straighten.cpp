#include "plugin/filters/straighten/straighten.h"

#include <algorithm>
#include <cmath>

#include "plugin/failure/failure.h"
#include "plugin/geometry/tolerance.h"

namespace {
// d times the angle between the unit chord k and the handle direction h (normalised when it
// is longer than the tolerance, used as it is otherwise). The trigonometry runs in single
// precision: the results are stored as floats, and it halves the filter's time.
float turnAngle(KPoint k, KPoint h, float d) {
  const float c = std::clamp(dot(k, normalized(h)), -1.0f, 1.0f);
  return d * std::acos(c);
}

// p turned about centre by angle (counter-clockwise, y up).
KPoint turned(KPoint p, KPoint centre, float angle) {
  const double s = std::sin(angle), k = std::cos(angle);
  const double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y;
  return {static_cast<float>(centre.x + k * dx - s * dy), static_cast<float>(centre.y + k * dy + s * dx)};
}

// p moved towards centre so that its distance shrinks by the fraction d.
KPoint shortened(KPoint p, KPoint centre, float d) {
  const double f = 1.0 - d;
  return {static_cast<float>(centre.x + (double(p.x) - centre.x) * f),
          static_cast<float>(centre.y + (double(p.y) - centre.y) * f)};
}

// Which side of the chord's line, seen from the end P3, the control point c lies on.
bool onPositiveSide(KPoint p0, KPoint p3, KPoint c) {
  return (double(p0.y) - p3.y) * (double(c.x) - p3.x) > (double(c.y) - p3.y) * (double(p0.x) - p3.x);
}

KBezier straightened(KBezier b, float d) {
  const KPoint chord = b.p3 - b.p0;
  // A curve whose ends coincide has no chord to turn towards: its handles are only shortened.
  const bool degenerate = std::fabs(chord.x) < kTolerance && std::fabs(chord.y) < kTolerance;
  if (!degenerate) {
    const KPoint k = normalized(chord);
    // The first handle turns towards P3 − P0 seen from P0, the second towards P0 − P3 seen
    // from P3; a handle on the chord's line turns one way for the first and the other for
    // the second.
    float phi1 = turnAngle(k, b.p1 - b.p0, d);
    if (onPositiveSide(b.p0, b.p3, b.p1)) phi1 = -phi1;
    float phi2 = turnAngle(k, b.p3 - b.p2, d);
    if (!onPositiveSide(b.p0, b.p3, b.p2)) phi2 = -phi2;
    b.p1 = turned(b.p1, b.p0, phi1);
    b.p2 = turned(b.p2, b.p3, phi2);
  }
  b.p1 = shortened(b.p1, b.p0, d);
  b.p2 = shortened(b.p2, b.p3, d);
  return b;
}
}  // namespace

VStraighten::VStraighten(const StraightenParams& params) : params_(params) {
  if (!(params.degree >= 0 && params.degree <= 1)) throwCode(kBadParameterCode);
}

KPathList VStraighten::applyToList(const KPathList& in, const KPathSelectedList& sel) const {
  KPathList out;
  for (int32_t i = 0; i < in.count(); ++i) {
    const KBezier& b = in.beziers().at(i);
    out.append(sel.isBezierSelected(i) ? straightened(b, params_.degree) : b);
  }
  out.setClosed(in.isClosed());
  return out;
}
