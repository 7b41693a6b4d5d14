// Small helpers shared by the SVG tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/svg/svg_file.h"

namespace tarquel::svg::testing {

// A root whose user unit is a point, so that document coordinates are the file's numbers with
// y negated; percentages are of its 1000 by 1000 viewBox.
inline const char* kSvgOpen =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000pt\" height=\"1000pt\" viewBox=\"0 0 1000 1000\">";

// A document of the given elements inside a root svg element of the SVG namespace.
inline SvgFile parseBody(const std::string& body) {
  return SvgFile::parse(std::string(kSvgOpen) + body + "</svg>", "test.svg");
}

// The shapes of a document holding one path with the given data.
inline std::vector<Subpath> pathSubpaths(const std::string& d) {
  const SvgFile file = parseBody("<path d=\"" + d + "\"/>");
  return file.shapes().at(0).subpaths;
}

struct Point {
  double x;
  double y;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
  return os << "(" << p.x << ", " << p.y << ")";
}

inline std::vector<Point> anchorsOf(const Subpath& s) {
  std::vector<Point> out;
  for (const HostPathSegment& seg : s.segments) out.push_back({seg.p.x, seg.p.y});
  return out;
}

// Each actual point within tolerance of the expected one on both axes.
inline ::testing::AssertionResult pointsNear(const std::vector<Point>& actual,
                                             const std::vector<Point>& expected,
                                             double tolerance = 1e-4) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure()
           << actual.size() << " points, expected " << expected.size();
  for (size_t i = 0; i < actual.size(); ++i) {
    if (std::abs(actual[i].x - expected[i].x) > tolerance ||
        std::abs(actual[i].y - expected[i].y) > tolerance)
      return ::testing::AssertionFailure() << "point " << i << " is " << actual[i] << ", expected "
                                           << expected[i] << " within " << tolerance;
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult pointNear(HostPoint actual, Point expected,
                                            double tolerance = 1e-4) {
  return pointsNear({{actual.x, actual.y}}, {expected}, tolerance);
}

// The value of the first attribute name='...' or name="..." in text, or "<none>".
inline std::string attributeValue(const std::string& text, const std::string& name) {
  for (size_t at = text.find(" " + name + "="); at != std::string::npos;
       at = text.find(" " + name + "=", at + 1)) {
    const size_t quote = at + name.size() + 2;
    if (quote >= text.size() || (text[quote] != '"' && text[quote] != '\'')) continue;
    return text.substr(quote + 1, text.find(text[quote], quote + 1) - quote - 1);
  }
  return "<none>";
}

}  // namespace tarquel::svg::testing
