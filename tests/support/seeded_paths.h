// Seeded inputs for the filter benchmarks: a demo-like drawing (a dozen paths of 10 to 200
// curves: corners and smooth curves, open and closed) and one closed ring of curves about 10
// units long, every curve selected. The same seeds give the same paths on every run, so every
// run times the same work.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"
#include "tests/support/path_fixtures.h"

namespace benchfix {

struct SelectedPath {
  KPathList path;
  KPathSelectedList selection;
};

// The path with every anchor selected, as for a path selected as a whole.
inline SelectedPath wholeSelected(KPathList path) {
  KPathSelectedList selection = wholeSelection(path);
  return {std::move(path), std::move(selection)};
}

// Curves through the anchors with Catmull-Rom handles, retracted where `corner` says so; one
// curve per anchor when closed, one fewer when open. `corner` holds a flag per anchor.
inline KPathList throughAnchors(const std::vector<KPoint>& anchors, bool closed, const std::vector<bool>& corner) {
  const int32_t n = static_cast<int32_t>(anchors.size());
  const auto at = [&](int32_t i) {
    return anchors[static_cast<size_t>(closed ? (i + n) % n : std::clamp(i, 0, n - 1))];
  };
  const auto handle = [&](int32_t i) {
    return corner[static_cast<size_t>((i + n) % n)] ? KPoint{0, 0} : (at(i + 1) - at(i - 1)) * (1.0f / 6);
  };
  KPathList path;
  for (int32_t i = 0; i < (closed ? n : n - 1); ++i) {
    const KPoint p0 = at(i), p3 = at(i + 1);
    path.append({p0, p0 + handle(i), p3 - handle(i + 1), p3});
  }
  path.setClosed(closed);
  return path;
}

// A closed, gently wobbling ring of `curves` smooth curves, each about 10 units long.
inline SelectedPath longClosedPath(int32_t curves) {
  std::mt19937 random(8191);
  std::uniform_real_distribution<float> wobble(-1.5f, 1.5f);
  const double radius = curves * 10 / (2 * std::numbers::pi);
  std::vector<KPoint> anchors;
  for (int32_t i = 0; i < curves; ++i) {
    const double a = 2 * std::numbers::pi * i / curves, r = radius + wobble(random);
    anchors.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
  }
  return wholeSelected(throughAnchors(anchors, true, std::vector<bool>(anchors.size(), false)));
}

// An anchor of an open path of the demo drawing, and whether it is a corner.
struct OpenAnchor {
  KPoint at;
  bool corner;
};

// Anchor `i` of the `count` anchors of the demo drawing's open path `k`, placed about `centre`
// on the page; `unit` draws the drawing's next seeded number in [0, 1).
using OpenWalk =
    std::function<OpenAnchor(int k, int32_t i, int32_t count, KPoint centre, const std::function<float()>& unit)>;

// A dozen paths on a 600 by 600 page: smooth blobs, stars with corners, and every third path
// open, its anchors laid out by `open`.
inline std::vector<SelectedPath> demoDrawing(const OpenWalk& open) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> unit(0, 1);
  const std::function<float()> draw = [&] { return unit(random); };
  std::vector<SelectedPath> drawing;
  for (int k = 0; k < 12; ++k) {
    const int32_t count = 10 + static_cast<int32_t>(unit(random) * 190);
    const KPoint centre{50 + unit(random) * 500, 50 + unit(random) * 500};
    const bool closed = k % 3 != 2;
    std::vector<KPoint> anchors;
    std::vector<bool> corner;
    for (int32_t i = 0; i < count; ++i) {
      if (closed) {
        // Blobs (k even) are smooth; stars (k odd) alternate long and short spokes at corners.
        const double a = 2 * std::numbers::pi * i / count;
        const double r = k % 2 == 0 ? 40 + 25 * std::sin(3 * a) + 4 * unit(random) : (i % 2 == 0 ? 60 : 30);
        anchors.push_back({centre.x + float(r * std::cos(a)), centre.y + float(r * std::sin(a))});
        corner.push_back(k % 2 == 1);
      } else {
        const OpenAnchor anchor = open(k, i, count, centre, draw);
        anchors.push_back(anchor.at);
        corner.push_back(anchor.corner);
      }
    }
    drawing.push_back(wholeSelected(throughAnchors(anchors, closed, corner)));
  }
  return drawing;
}

}  // namespace benchfix
