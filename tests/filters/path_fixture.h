// Fixtures for the filter tests: paths written as SVG-like strings, selection states, and a
// tolerant comparison of the courses of two paths.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/geometry/check.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

// A path from absolute commands: "M x,y" starts it, "C x1,y1 x2,y2 x,y" adds curves (the three
// points may repeat), "L x,y" adds straight lines with retracted handles (may repeat), and a
// final "Z" closes it, with a straight line back to the start when the last point is elsewhere.
inline KPathList pathFrom(const std::string& svg) {
  std::string spaced = svg;
  std::replace(spaced.begin(), spaced.end(), ',', ' ');
  std::istringstream words(spaced);
  const std::vector<std::string> tokens{std::istream_iterator<std::string>(words), {}};
  size_t next = 0;
  const auto point = [&]() {
    if (next + 2 > tokens.size()) throw std::invalid_argument("missing coordinates in fixture: " + svg);
    const KPoint p{std::stof(tokens[next]), std::stof(tokens[next + 1])};
    next += 2;
    return p;
  };
  KPathList path;
  KPoint start{}, current{};
  char command = 0;
  while (next < tokens.size()) {
    const std::string& token = tokens[next];
    if (token == "M" || token == "C" || token == "L") {
      command = token[0];
      ++next;
      if (command == 'M') start = current = point();
    } else if (token == "Z") {
      if (!(current == start)) path.append({current, current, start, start});
      path.setClosed(true);
      ++next;
    } else if (command == 'C') {
      const KPoint p1 = point(), p2 = point(), p3 = point();
      path.append({current, p1, p2, p3});
      current = p3;
    } else if (command == 'L') {
      const KPoint p3 = point();
      path.append({current, current, p3, p3});
      current = p3;
    } else {
      throw std::invalid_argument("coordinates before a command in fixture: " + svg);
    }
  }
  return path;
}

// The number of anchors of a path list: one per curve, and one more when it is open.
inline int32_t anchorCount(const KPathList& path) { return path.count() + (path.isClosed() ? 0 : 1); }

// Every anchor of the path selected, as for a path selected as a whole.
inline KPathSelectedList wholeSelection(const KPathList& path) {
  const std::vector<int32_t> states(static_cast<size_t>(anchorCount(path)), 1);
  return KPathSelectedList(states.data(), static_cast<int32_t>(states.size()), path.isClosed());
}

// No anchor of the path selected.
inline KPathSelectedList noSelection(const KPathList& path) {
  const std::vector<int32_t> states(static_cast<size_t>(anchorCount(path)), 0);
  return KPathSelectedList(states.data(), static_cast<int32_t>(states.size()), path.isClosed());
}

inline std::vector<KBezier> beziersOf(const KPathList& path) {
  return {path.beziers().begin(), path.beziers().end()};
}

// The first point of every curve, and the end of the last for an open path.
inline std::vector<KPoint> anchorsOf(const KPathList& path) {
  std::vector<KPoint> anchors;
  for (const KBezier& b : path.beziers()) anchors.push_back(b.p0);
  if (!path.isClosed() && path.count() > 0) anchors.push_back(path.beziers().at(path.count() - 1).p3);
  return anchors;
}

// Points along the path, many per curve.
inline std::vector<KPoint> densePoints(const KPathList& path, int perCurve = 64) {
  std::vector<KPoint> points;
  for (const KBezier& b : path.beziers()) {
    for (int k = 0; k <= perCurve; ++k) points.push_back(b.evaluate(static_cast<float>(k) / perCurve));
  }
  return points;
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

inline double distanceToPath(KPoint p, const KPathList& path) { return distanceToPath(p, densePoints(path)); }

// How far the course of one path strays from the other's at worst, in both directions
// (sampled densely on both).
inline double farthestDeparture(const KPathList& a, const KPathList& b) {
  const auto oneWay = [](const std::vector<KPoint>& from, const std::vector<KPoint>& to) {
    double worst = 0;
    for (KPoint p : from) worst = std::max(worst, distanceToPath(p, to));
    return worst;
  };
  const std::vector<KPoint> pa = densePoints(a), pb = densePoints(b);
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

// Success when call throws KError with the code; otherwise says what happened instead.
inline ::testing::AssertionResult throwsCode(int32_t code, const std::function<void()>& call) {
  try {
    call();
  } catch (const KError& e) {
    if (e.code() == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "threw KError " << e.code() << " instead of " << code;
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "threw " << e.what() << " instead of KError " << code;
  }
  return ::testing::AssertionFailure() << "returned normally instead of throwing KError " << code;
}

inline void PrintTo(const KPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const KBezier& b, std::ostream* os) {
  *os << "(" << b.p0.x << "," << b.p0.y << " " << b.p1.x << "," << b.p1.y << " " << b.p2.x << "," << b.p2.y
      << " " << b.p3.x << "," << b.p3.y << ")";
}
