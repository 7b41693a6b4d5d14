// Test fixtures written as path data: "M 0,0 L 120,0" or "M 0,0 C 10,20 30,20 40,0 Z", absolute
// commands only. A line gets its handles at thirds, so that it is traversed at constant speed
// and its arc length is exact.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "plugin/paths/path_list.h"

inline KBezier lineBezier(KPoint a, KPoint b) { return {a, a + (b - a) * (1.0f / 3), a + (b - a) * (2.0f / 3), b}; }

inline KPathList pathFrom(const std::string& d) {
  std::istringstream in(d);
  KPathList list;
  KPoint first{0, 0}, current{0, 0};
  const auto point = [&in] {
    KPoint p;
    char comma;
    in >> p.x >> comma >> p.y;
    return p;
  };
  std::string command;
  while (in >> command) {
    if (command == "M") {
      first = current = point();
    } else if (command == "L") {
      const KPoint p = point();
      list.append(lineBezier(current, p));
      current = p;
    } else if (command == "C") {
      const KPoint c1 = point(), c2 = point(), p = point();
      list.append({current, c1, c2, p});
      current = p;
    } else if (command == "Z") {
      if (current != first) list.append(lineBezier(current, first));
      list.setClosed(true);
    } else {
      ADD_FAILURE() << "unknown path command " << command;
    }
  }
  return list;
}

inline std::vector<KBezier> beziersOf(const KPathList& list) { return {list.beziers().begin(), list.beziers().end()}; }

// Points every 1/steps of each Bezier's parameter, ends included.
inline std::vector<KPoint> sampled(const KPathList& list, int steps = 16) {
  std::vector<KPoint> points;
  for (const KBezier& b : list.beziers()) {
    for (int i = 0; i <= steps; ++i) points.push_back(b.evaluate(float(i) / steps));
  }
  return points;
}
