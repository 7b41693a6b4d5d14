// Path fixtures shared by the filter tests: paths written as SVG-like text, a path selected as
// a whole, the curves and sampled points of a path, and a circle of four curves.
#pragma once

#include <algorithm>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

// Where a straight line of fixture text gets its handles.
enum class LineHandles {
  retracted,  // on the line's ends
  thirds,     // at a third and two thirds along it: traversed at constant speed, its arc length exact
};

// The straight line from a to b, its handles as `handles` says.
inline KBezier lineBezier(KPoint a, KPoint b, LineHandles handles) {
  if (handles == LineHandles::retracted) return {a, a, b, b};
  return {a, a + (b - a) * (1.0f / 3), a + (b - a) * (2.0f / 3), b};
}

// A path from absolute commands: "M x,y" starts it, "C x1,y1 x2,y2 x,y" adds curves (the three
// points may repeat), "L x,y" adds straight lines (may repeat), and a final "Z" closes it, with
// a straight line back to the start when the last point is elsewhere. Straight lines get their
// handles as `lines` says. Throws std::invalid_argument naming the text when coordinates are
// missing or stand before any command, and what std::stof throws for a word that is no number.
inline KPathList pathFrom(const std::string& svg, LineHandles lines) {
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
      if (!(current == start)) path.append(lineBezier(current, start, lines));
      path.setClosed(true);
      ++next;
    } else if (command == 'C') {
      const KPoint p1 = point(), p2 = point(), p3 = point();
      path.append({current, p1, p2, p3});
      current = p3;
    } else if (command == 'L') {
      const KPoint p3 = point();
      path.append(lineBezier(current, p3, lines));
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

inline std::vector<KBezier> beziersOf(const KPathList& path) {
  return {path.beziers().begin(), path.beziers().end()};
}

// Points every 1/steps of each curve's parameter, ends included: steps + 1 points per curve.
inline std::vector<KPoint> sampled(const KPathList& path, int steps = 16) {
  std::vector<KPoint> points;
  for (const KBezier& b : path.beziers()) {
    for (int i = 0; i <= steps; ++i) points.push_back(b.evaluate(static_cast<float>(i) / steps));
  }
  return points;
}

// A circle of radius r about the origin: four quarter arcs counter-clockwise from (r, 0).
inline KPathList circle(float r) {
  const float k = 0.5522848f * r;
  KPathList list;
  list.append({{r, 0}, {r, k}, {k, r}, {0, r}});
  list.append({{0, r}, {-k, r}, {-r, k}, {-r, 0}});
  list.append({{-r, 0}, {-r, -k}, {-k, -r}, {0, -r}});
  list.append({{0, -r}, {k, -r}, {r, -k}, {r, 0}});
  list.setClosed(true);
  return list;
}
