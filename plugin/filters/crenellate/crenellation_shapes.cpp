/*
 * Turns a built-in table of Beziers, or a user path mapped into the same unit cell, into the
 * curves of one finished cell. makeCrenellationShape picks the class by kind, the class's
 * constructor passes its cell through addPattern into curves_, and copyCrenellationShape appends
 * the result to the target. A cell must start at (0, 0) and end at (1, 0), and addPattern leaves
 * those two points in place while it moves the rest, so that neighbouring cells meet.
 */
#include "plugin/filters/crenellate/crenellation_shapes.h"

#include <cmath>
#include <vector>

#include "plugin/geometry/check.h"
#include "plugin/geometry/tolerance.h"

namespace {

// A straight curve of the cell: its control points sit on its end points.
constexpr KBezier line(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x0, y0}, {x1, y1}, {x1, y1}}; }

// Here and in the tables below, each curve starts exactly where the one before it ends. addPattern
// treats both copies of such a joint alike, so the chain stays unbroken.
constexpr KBezier kSquare[] = {line(0, 0, 0.25f, 0), line(0.25f, 0, 0.25f, 1), line(0.25f, 1, 0.75f, 1),
                               line(0.75f, 1, 0.75f, 0), line(0.75f, 0, 1, 0)};
constexpr KBezier kSpike[] = {line(0, 0, 0.25f, 0), line(0.25f, 0, 0.5f, 1), line(0.5f, 1, 0.75f, 0),
                              line(0.75f, 0, 1, 0)};
constexpr KBezier kTriangle[] = {line(0, 0, 0.25f, 0), line(0.25f, 0, 0.75f, 1), line(0.75f, 1, 0.75f, 0),
                                 line(0.75f, 0, 1, 0)};
// The feature rises to 0.5, not 1, so a scaleY of 50 makes it 25 points high; kBump does the same.
constexpr KBezier kSemicircle[] = {line(0, 0, 0.25f, 0),
                                   {{0.25f, 0}, {0.25f, 0.55f}, {0.3625f, 0.5f}, {0.5f, 0.5f}},
                                   {{0.5f, 0.5f}, {0.6375f, 0.5f}, {0.75f, 0.55f}, {0.75f, 0}},
                                   line(0.75f, 0, 1, 0)};
constexpr KBezier kCissoid[] = {line(0, 0, 0.25f, 0),
                                {{0.25f, 0}, {0.5f, 0}, {0.5f, 1}, {0.5f, 1}},
                                {{0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0.75f, 0}},
                                line(0.75f, 0, 1, 0)};
constexpr KBezier kBump[] = {line(0, 0, 0.25f, 0),
                             {{0.25f, 0}, {0.375f, 0}, {0.375f, 0.5f}, {0.5f, 0.5f}},
                             {{0.5f, 0.5f}, {0.625f, 0.5f}, {0.625f, 0}, {0.75f, 0}},
                             line(0.75f, 0, 1, 0)};
// The upright side stands at x = 0.5, the centre of the stretch, so scaleX moves only the other
// foot: a scaleX of 2 takes it from 0.75 to 1.
constexpr KBezier kHalfCissoid[] = {line(0, 0, 0.5f, 0), line(0.5f, 0, 0.5f, 1),
                                    {{0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {0.75f, 0}}, line(0.75f, 0, 1, 0)};

// Takes the array by reference, so the count comes from the table's type and a plain pointer does
// not compile.
template <size_t N>
constexpr int32_t countOf(const KBezier (&)[N]) {
  return static_cast<int32_t>(N);
}

KPoint toPoint(HostPoint p) { return {p.x, p.y}; }

}  // namespace

// Works in a fixed order: height, stretch, skew, shift. With scaleX 2, scaleY 50, skewX 0.5 and
// offsetX 0.1, the Spike's tip (0.5, 1) gets height 50, stays at x = 0.5, is skewed to 1 and
// shifted to 1.1; its left foot (0.25, 0) is stretched to 0 and shifted to 0.1.
void KCrenellationDefs::addPattern(const KBezier* cell, int32_t n, const CrenellateParams& params) {
  check(n > 0 && cell[0].p0 == KPoint{0, 0} && cell[n - 1].p3 == KPoint{1, 0});
  const double sx = params.scaleX, sy = params.scaleY, k = params.skewX, o = params.offsetX;
  // The skew divides by sy to get the unscaled height back, which for a scaleY of 0 would be 0 /
  // 0.
  const bool skewed = std::fabs(sy) > kTolerance;
  const auto stretch = [sx](KPoint& p) { p.x = static_cast<float>(0.5 - (0.5 - p.x) * sx); };
  const auto shift = [o](KPoint& p) { p.x = static_cast<float>(p.x + o); };
  for (int32_t i = 0; i < n; ++i) {
    KBezier b = cell[i];
    for (KPoint* p : {&b.p0, &b.p1, &b.p2, &b.p3}) p->y = static_cast<float>(p->y * sy);
    // The first curve keeps p0 and p1 and the last keeps p2 and p3, as these sit on the cell's
    // fixed ends; the other two points of each move with the feature.
    if (i > 0) {
      stretch(b.p0);
      stretch(b.p1);
    }
    if (i < n - 1) {
      stretch(b.p2);
      stretch(b.p3);
    }
    // The shift is k times the point's height in the unscaled cell.
    if (skewed) {
      for (KPoint* p : {&b.p0, &b.p1, &b.p2, &b.p3}) p->x = static_cast<float>(p->x + k * p->y / sy);
    }
    if (i > 0) {
      shift(b.p0);
      shift(b.p1);
    }
    if (i < n - 1) {
      shift(b.p2);
      shift(b.p3);
    }
    curves_.append(b);
  }
}

KCrenellationSquare::KCrenellationSquare(const CrenellateParams& params) {
  addPattern(kSquare, countOf(kSquare), params);
}

KCrenellationSpike::KCrenellationSpike(const CrenellateParams& params) {
  addPattern(kSpike, countOf(kSpike), params);
}

KCrenellationTriangle::KCrenellationTriangle(const CrenellateParams& params) {
  addPattern(kTriangle, countOf(kTriangle), params);
}

KCrenellationSemicircle::KCrenellationSemicircle(const CrenellateParams& params) {
  addPattern(kSemicircle, countOf(kSemicircle), params);
}

KCrenellationCissoid::KCrenellationCissoid(const CrenellateParams& params) {
  addPattern(kCissoid, countOf(kCissoid), params);
}

KCrenellationBump::KCrenellationBump(const CrenellateParams& params) { addPattern(kBump, countOf(kBump), params); }

KCrenellationHalfCissoid::KCrenellationHalfCissoid(const CrenellateParams& params) {
  addPattern(kHalfCissoid, countOf(kHalfCissoid), params);
}

KCrenellationSelectedPath::KCrenellationSelectedPath(const KArray<HostPathSegment>& anchors,
                                                     const CrenellateParams& params) {
  const int32_t n = anchors.count();
  check(n >= 2);
  const HostPathSegment* segments = anchors.begin();
  const KPoint a = toPoint(segments[0].p);
  const KPoint b = toPoint(segments[n - 1].p);
  const float d = distance(a, b);
  // Also keeps the division by d below away from zero.
  check(d >= kShortestUserChord);
  const float s = 0.5f / d;
  // Turning by minus the chord's angle lays it flat. For a = (10, 10) and b = (10, 30), d is 20
  // and s is 0.025, so b lands on (0.75, 0) and a point at (0, 20) on (0.5, 0.25).
  const float theta = -fatan2(b.y - a.y, b.x - a.x);
  const double c = fcos(theta), sn = fsin(theta);
  // The chord a -> b onto the x axis, scaled to length 0.5, a at (0.25, 0).
  const auto map = [&](HostPoint hp) {
    const KPoint u = toPoint(hp) - a;
    return KPoint{static_cast<float>((u.x * c - u.y * sn) * s + 0.25), static_cast<float>((u.x * sn + u.y * c) * s)};
  };
  std::vector<KBezier> cell;
  // n anchors give n - 1 curves, and the two flat end lines make n + 1.
  cell.reserve(static_cast<size_t>(n) + 1);
  cell.push_back(line(0, 0, 0.25f, 0));
  for (int32_t j = 0; j + 1 < n; ++j) {
    cell.push_back({map(segments[j].p), map(segments[j].out), map(segments[j + 1].in), map(segments[j + 1].p)});
  }
  // The end lines use literal coordinates, so addPattern's exact test of the cell's ends holds
  // even when rounding puts the mapped chord slightly off (0.75, 0).
  cell.push_back(line(0.75f, 0, 1, 0));
  addPattern(cell.data(), static_cast<int32_t>(cell.size()), params);
}

void copyCrenellationShape(const KCrenellationDefs& shape, KPathList& target) {
  check(target.count() == 0);
  target.setClosed(false);
  for (const KBezier& b : shape.curves()) target.append(b);
}

// Only kind 8 looks at userPath, so it may be null for the other kinds.
void makeCrenellationShape(const CrenellateParams& params, const KArray<HostPathSegment>* userPath,
                           KPathList& target) {
  switch (params.crenellateType) {
    case 1: copyCrenellationShape(KCrenellationSquare(params), target); break;
    case kCrenellateSpike: copyCrenellationShape(KCrenellationSpike(params), target); break;
    case 3: copyCrenellationShape(KCrenellationTriangle(params), target); break;
    case 4: copyCrenellationShape(KCrenellationSemicircle(params), target); break;
    case 5: copyCrenellationShape(KCrenellationCissoid(params), target); break;
    case 6: copyCrenellationShape(KCrenellationBump(params), target); break;
    case 7: copyCrenellationShape(KCrenellationHalfCissoid(params), target); break;
    case kCrenellateSelectedPath:
      check(userPath != nullptr);
      copyCrenellationShape(KCrenellationSelectedPath(*userPath, params), target);
      break;
    default: throwCode(kInternalCheckFailure);
  }
}
