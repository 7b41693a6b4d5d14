// Fixtures for the filter tests, on top of the shared path fixtures: paths written as SVG-like
// strings with retracted handles on straight lines, an empty selection, and a tolerant
// comparison of the courses of two paths.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"
#include "tests/support/path_fixtures.h"

// A path written as the shared pathFrom reads it, its straight lines with retracted handles.
inline KPathList pathFrom(const std::string& svg) { return pathFrom(svg, LineHandles::retracted); }

// No anchor of the path selected.
inline KPathSelectedList noSelection(const KPathList& path) {
  const std::vector<int32_t> states(static_cast<size_t>(anchorCount(path)), 0);
  return KPathSelectedList(states.data(), static_cast<int32_t>(states.size()), path.isClosed());
}

// The first point of every curve, and the end of the last for an open path.
inline std::vector<KPoint> anchorsOf(const KPathList& path) {
  std::vector<KPoint> anchors;
  for (const KBezier& b : path.beziers()) anchors.push_back(b.p0);
  if (!path.isClosed() && path.count() > 0) anchors.push_back(path.beziers().at(path.count() - 1).p3);
  return anchors;
}

inline double distanceToSegment(KPoint p, KPoint a, KPoint b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(double(p.x) - (a.x + t * dx), double(p.y) - (a.y + t * dy));
}

// The distance from p to the nearest point of the path's course (sampled densely).
inline double distanceToPath(KPoint p, const std::vector<KPoint>& course) {
  double best = INFINITY;
  for (size_t k = 0; k + 1 < course.size(); ++k) best = std::min(best, distanceToSegment(p, course[k], course[k + 1]));
  return best;
}

inline double distanceToPath(KPoint p, const KPathList& path) { return distanceToPath(p, sampled(path, 64)); }

// How far the course of one path strays from the other's at worst, in both directions
// (sampled densely on both).
inline double farthestDeparture(const KPathList& a, const KPathList& b) {
  const auto oneWay = [](const std::vector<KPoint>& from, const std::vector<KPoint>& to) {
    double worst = 0;
    for (KPoint p : from) worst = std::max(worst, distanceToPath(p, to));
    return worst;
  };
  const std::vector<KPoint> pa = sampled(a, 64), pb = sampled(b, 64);
  return std::max(oneWay(pa, pb), oneWay(pb, pa));
}

// Each curve starts exactly where the previous one ends.
inline ::testing::AssertionResult isContinuous(const KPathList& path) {
  for (int32_t i = 1; i < path.count(); ++i) {
    const KPoint end = path.beziers().at(i - 1).p3, start = path.beziers().at(i).p0;
    if (!(end == start)) {
      return ::testing::AssertionFailure() << "curve " << i << " starts at (" << start.x << ", " << start.y
                                           << ") but the previous one ends at (" << end.x << ", " << end.y << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

inline void PrintTo(const KPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const KBezier& b, std::ostream* os) {
  *os << "(" << b.p0.x << "," << b.p0.y << " " << b.p1.x << "," << b.p1.y << " " << b.p2.x << "," << b.p2.y
      << " " << b.p3.x << "," << b.p3.y << ")";
}
