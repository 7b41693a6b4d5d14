// Our side of the peer comparison that bench/peers/run drives: writes the seeded inputs into a
// folder for the peers' script (peers.cjs) to time in node, and times the same work here, each
// figure the median of several runs:
// - the curve fitter on 1,000, 10,000 and 100,000 wavy samples at a tolerance of 2.5 points
//   (an error of 2.5² in our squared units), every sample checked to lie within it;
// - an arc-length table of each of 100,000 seeded cubics in a box of 200 by 200 points (the
//   length of each);
// - the crossings of each of those cubics with a seeded line (all of them, and for comparison
//   with bezier-js, which looks only between the line's ends, those between its ends).
// Usage: peer_timings DIR. Writes DIR/points-N.txt ("x y" a line), DIR/cubics.txt (the eight
// coordinates of a cubic, then the four of its line, a line each) and DIR/ours.txt.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/fit_check.h"
#include "plugin/geometry/arc_length.h"
#include "plugin/geometry/curve_fitter.h"

namespace {

constexpr float kPeerTolerance = 2.5f;  // in points, as Paper.js takes it
constexpr int kCubics = 100000;

// The median time of `runs` calls, in nanoseconds.
double medianNanoseconds(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool writePoints(const std::filesystem::path& file, const std::vector<KPoint>& points) {
  std::ofstream out(file);
  char line[64];
  for (const KPoint& p : points) {
    std::snprintf(line, sizeof line, "%.9g %.9g\n", p.x, p.y);
    out << line;
  }
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "Usage: peer_timings DIR\nWrites the peer comparison's inputs and our timings into DIR "
                         "(see bench/peers/run).\n");
    return argc == 2 ? 0 : 2;
  }
  const std::filesystem::path dir = argv[1];
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "peer_timings: %s is not a folder\n", argv[1]);
    return 2;
  }
  std::ofstream ours(dir / "ours.txt");

  for (const int n : {1000, 10000, 100000}) {
    const std::vector<KPoint> points = benchfix::wavySamples(n);
    if (!writePoints(dir / ("points-" + std::to_string(n) + ".txt"), points)) {
      std::fprintf(stderr, "peer_timings: cannot write into %s\n", argv[1]);
      return 1;
    }
    const float error = kPeerTolerance * kPeerTolerance;
    int32_t curves = 0;
    {
      KCurveFitter fitter(n, points.data(), error);
      fitter.fit();
      if (!benchfix::fitsWithin(points, fitter.beziers(), error)) {
        std::fprintf(stderr, "peer_timings: our fit of %d points leaves a sample beyond the tolerance\n", n);
        return 1;
      }
      curves = fitter.beziers().count();
    }
    const double ns = medianNanoseconds(n >= 100000 ? 5 : 21, [&] {
      KCurveFitter fitter(n, points.data(), error);
      fitter.fit();
      if (fitter.beziers().count() != curves) std::abort();
    });
    ours << "fit " << n << " " << ns / n << " " << curves << "\n";
  }

  std::mt19937 rng(77);
  std::uniform_real_distribution<float> coord(-100, 100);  // curves of a drawing, some 20 to 400 units long
  std::vector<KPathList> cubics(kCubics);
  std::vector<KLine> lines;
  {
    std::ofstream out(dir / "cubics.txt");
    char line[256];
    for (KPathList& list : cubics) {
      KPoint p[4];
      for (KPoint& q : p) q = {coord(rng), coord(rng)};
      const KPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
      list.append({p[0], p[1], p[2], p[3]});
      lines.emplace_back(a.x, a.y, b.x, b.y);
      std::snprintf(line, sizeof line, "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", p[0].x,
                    p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, a.x, a.y, b.x, b.y);
      out << line;
    }
  }
  double totalLength = 0;
  const double lengthNs = medianNanoseconds(9, [&] {
    totalLength = 0;
    for (const KPathList& list : cubics) totalLength += KBezLengthInfoList(list).totalLength();
  });
  int64_t crossings = 0;
  const double crossingNs = medianNanoseconds(9, [&] {
    crossings = 0;
    for (int i = 0; i < kCubics; ++i) crossings += cubics[i].getBezier(0).intersectLine(lines[i]).count;
  });
  // bezier-js reports only the crossings between the line's two ends; ours are along the whole
  // line, those between its ends having a line parameter in [0, 1].
  int64_t withinEnds = 0;
  for (int i = 0; i < kCubics; ++i) {
    const KCrossings found = cubics[i].getBezier(0).intersectLine(lines[i]);
    for (int k = 0; k < found.count; ++k) withinEnds += found.lineT[k] >= 0 && found.lineT[k] <= 1;
  }
  ours << "length " << lengthNs / kCubics << " " << totalLength << "\n";
  ours << "crossings " << crossingNs / kCubics << " " << crossings << " " << withinEnds << "\n";
  return ours ? 0 : 1;
}
