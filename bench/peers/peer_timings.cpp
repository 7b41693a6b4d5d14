// Our side of the peer comparison that bench/peers/run drives. `peer_timings inputs DIR` writes
// the seeded inputs and their exact answers into DIR for the peers' script (peers.cjs);
// `peer_timings time DIR OUT` times the same work here and writes our figures into OUT, each the
// median of several runs:
// - the curve fitter on 1,000, 10,000 and 100,000 wavy samples at an error of 2.5 compared with
//   squared distances (as Paper.js compares its tolerance), every sample checked to lie within it;
// - the arc-length table of each of 100,000 seeded cubics in a box of 200 by 200 points, with
//   the error of its total against the exact length;
// - a point at a length on each of those tables (locate and evaluate), with its distance from
//   the exact point at that length;
// - the crossings of each cubic with a seeded line, along the whole line.
// Files: DIR/points-N.txt ("x y" a line); DIR/cubics.txt, a line per cubic: its eight
// coordinates, the four of its line, the number of steps of our table, the exact length, the
// distance at which a point is asked for and the exact point there.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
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

constexpr float kPeerTolerance = 2.5f;  // compared with squared distances, as Paper.js does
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

// The exact geometry of a cubic, in double: its speed, the length from 0 to t by adaptive
// Gauss–Legendre quadrature (to about 1e-13 of the length).
struct ExactCubic {
  double x[4], y[4];

  explicit ExactCubic(const KBezier& b)
      : x{b.p0.x, b.p1.x, b.p2.x, b.p3.x}, y{b.p0.y, b.p1.y, b.p2.y, b.p3.y} {}

  double speed(double t) const {
    const double s = 1 - t;
    const double dx = 3 * (s * s * (x[1] - x[0]) + 2 * s * t * (x[2] - x[1]) + t * t * (x[3] - x[2]));
    const double dy = 3 * (s * s * (y[1] - y[0]) + 2 * s * t * (y[2] - y[1]) + t * t * (y[3] - y[2]));
    return std::sqrt(dx * dx + dy * dy);
  }
  KPoint at(double t) const {
    const double s = 1 - t;
    const double b[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
    return {float(x[0] * b[0] + x[1] * b[1] + x[2] * b[2] + x[3] * b[3]),
            float(y[0] * b[0] + y[1] * b[1] + y[2] * b[2] + y[3] * b[3])};
  }
  double gauss(double a, double b) const {
    static const double node[5] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244, 0.8650633666889845,
                                   0.9739065285171717};
    static const double weight[5] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                                     0.1494513491505806, 0.0666713443086881};
    const double mid = (a + b) / 2, half = (b - a) / 2;
    double sum = 0;
    for (int k = 0; k < 5; ++k) sum += weight[k] * (speed(mid - half * node[k]) + speed(mid + half * node[k]));
    return sum * half;
  }
  double adaptive(double a, double b, double whole, int depth) const {
    const double m = (a + b) / 2, left = gauss(a, m), right = gauss(m, b);
    if (depth == 0 || std::fabs(left + right - whole) < 1e-13 * (1 + std::fabs(whole))) return left + right;
    return adaptive(a, m, left, depth - 1) + adaptive(m, b, right, depth - 1);
  }
  double lengthBetween(double a, double b) const { return adaptive(a, b, gauss(a, b), 30); }
};

// The lengths from 0 to each of 64 equal steps of the parameter, and the parameter at a length.
struct ExactLengths {
  static constexpr int kPieces = 64;
  const ExactCubic& curve;
  double upTo[kPieces + 1];

  explicit ExactLengths(const ExactCubic& c) : curve(c) {
    upTo[0] = 0;
    for (int k = 0; k < kPieces; ++k) {
      upTo[k + 1] = upTo[k] + curve.lengthBetween(double(k) / kPieces, double(k + 1) / kPieces);
    }
  }
  double total() const { return upTo[kPieces]; }
  // The parameter at length s (0 <= s <= total): its step, then bisection within it.
  double parameterAt(double s) const {
    int k = 0;
    while (k + 1 < kPieces && upTo[k + 1] <= s) ++k;
    const double start = double(k) / kPieces;
    double lo = start, hi = double(k + 1) / kPieces;
    for (int i = 0; i < 36; ++i) {
      const double mid = (lo + hi) / 2;
      (upTo[k] + curve.lengthBetween(start, mid) < s ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  }
};

struct Cubic {
  KPathList list;
  KLine line;
  double exactLength;
  float askedLength;  // where a point is asked for
  KPoint exactPoint;  // the exact point at that length
};

// The seeded cubics of the comparison and their lines, as written into cubics.txt.
std::vector<Cubic> seededCubics() {
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> coord(-100, 100);  // curves of a drawing, some 20 to 400 units long
  std::vector<Cubic> cubics;
  cubics.reserve(kCubics);
  for (int i = 0; i < kCubics; ++i) {
    KPoint p[4];
    for (KPoint& q : p) q = {coord(rng), coord(rng)};
    const KPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
    Cubic c{KPathList(), KLine(a.x, a.y, b.x, b.y), 0, 0, {}};
    c.list.append({p[0], p[1], p[2], p[3]});
    cubics.push_back(std::move(c));
  }
  return cubics;
}

// The fraction of its length at which a point of each cubic is asked for.
std::vector<float> askedFractions() {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> f(kCubics);
  for (float& v : f) v = unit(rng);
  return f;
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

int writeInputs(const std::filesystem::path& dir) {
  for (const int n : {1000, 10000, 100000}) {
    if (!writePoints(dir / ("points-" + std::to_string(n) + ".txt"), benchfix::wavySamples(n))) {
      std::fprintf(stderr, "peer_timings: cannot write into %s\n", dir.c_str());
      return 1;
    }
  }
  std::vector<Cubic> cubics = seededCubics();
  const std::vector<float> fractions = askedFractions();
  std::ofstream out(dir / "cubics.txt");
  char text[400];
  for (int i = 0; i < kCubics; ++i) {
    Cubic& c = cubics[i];
    const KBezier b = c.list.getBezier(0);
    const ExactCubic exact(b);
    const ExactLengths lengths(exact);
    const double length = lengths.total();
    const float asked = static_cast<float>(fractions[i] * length);
    const KPoint point = exact.at(lengths.parameterAt(asked));
    const int32_t steps = KBezLengthInfoList(c.list).entryCount() - 1;
    std::snprintf(text, sizeof text,
                  "%.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %d %.17g %.9g %.9g %.9g\n", b.p0.x,
                  b.p0.y, b.p1.x, b.p1.y, b.p2.x, b.p2.y, b.p3.x, b.p3.y, c.line.start.x, c.line.start.y,
                  c.line.end.x, c.line.end.y, steps, length, asked, point.x, point.y);
    out << text;
  }
  return out ? 0 : 1;
}

// Reads back what writeInputs wrote of the cubics: the exact answers with them.
bool readCubics(const std::filesystem::path& dir, std::vector<Cubic>& cubics) {
  std::ifstream in(dir / "cubics.txt");
  cubics = seededCubics();
  for (Cubic& c : cubics) {
    double v[17];
    for (double& value : v) in >> value;
    if (!in) return false;
    c.exactLength = v[13];
    c.askedLength = static_cast<float>(v[14]);
    c.exactPoint = {static_cast<float>(v[15]), static_cast<float>(v[16])};
  }
  return true;
}

int timeOurs(const std::filesystem::path& dir, const std::filesystem::path& outFile) {
  std::vector<Cubic> cubics;
  if (!readCubics(dir, cubics)) {
    std::fprintf(stderr, "peer_timings: no inputs in %s (run peer_timings inputs DIR first)\n", dir.c_str());
    return 2;
  }
  std::ofstream ours(outFile);

  for (const int n : {1000, 10000, 100000}) {
    const std::vector<KPoint> points = benchfix::wavySamples(n);
    int32_t curves = 0;
    {
      KCurveFitter fitter(n, points.data(), kPeerTolerance);
      fitter.fit();
      if (!benchfix::fitsWithin(points, fitter.beziers(), kPeerTolerance)) {
        std::fprintf(stderr, "peer_timings: our fit of %d points leaves a sample beyond the tolerance\n", n);
        return 1;
      }
      curves = fitter.beziers().count();
    }
    const double ns = medianNanoseconds(n >= 100000 ? 9 : 31, [&] {
      KCurveFitter fitter(n, points.data(), kPeerTolerance);
      fitter.fit();
      if (fitter.beziers().count() != curves) std::abort();
    });
    ours << "fit " << n << " " << ns / n << " " << curves << "\n";
  }

  // The tables: built (storage included, as a filter builds one), and their error.
  double lengthError = 0;
  int64_t entries = 0;
  for (const Cubic& c : cubics) {
    const KBezLengthInfoList table(c.list);
    lengthError += std::fabs(table.totalLength() - c.exactLength) / c.exactLength;
    entries += table.entryCount();
  }
  double checksum = 0;
  const double tableNs = medianNanoseconds(15, [&] {
    checksum = 0;
    for (const Cubic& c : cubics) checksum += KBezLengthInfoList(c.list).totalLength();
  });
  ours << "table " << tableNs / kCubics << " " << lengthError / kCubics << " " << double(entries) / kCubics << "\n";

  // A point at a length on each table, built beforehand: the table's lookup and the curve's
  // evaluation. A distance beyond our total is taken at the total, as callers clamp it.
  std::deque<KBezLengthInfoList> tables;  // a table is not moved
  for (const Cubic& c : cubics) tables.emplace_back(c.list);
  double pointError = 0, worstPoint = 0;
  const auto pointOf = [&](int i) {
    const float x = std::min(cubics[i].askedLength, tables[i].totalLength());
    const KPathPosition at = tables[i].locate(x);
    return cubics[i].list.pointAt(at.bezIndex, at.t);
  };
  for (int i = 0; i < kCubics; ++i) {
    const KPoint p = pointOf(i);
    const double d = std::hypot(double(p.x) - cubics[i].exactPoint.x, double(p.y) - cubics[i].exactPoint.y);
    pointError += d;
    worstPoint = std::max(worstPoint, d);
  }
  float sink = 0;
  const double pointNs = medianNanoseconds(15, [&] {
    for (int i = 0; i < kCubics; ++i) sink += pointOf(i).x;
  });
  ours << "point " << pointNs / kCubics << " " << pointError / kCubics << " " << worstPoint << "\n";

  int64_t crossings = 0;
  const double crossingNs = medianNanoseconds(15, [&] {
    crossings = 0;
    for (const Cubic& c : cubics) crossings += c.list.getBezier(0).intersectLine(c.line).count;
  });
  ours << "crossings " << crossingNs / kCubics << " " << crossings << "\n";
  return ours && std::isfinite(checksum + sink) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  if ((mode == "inputs" && argc == 3) || (mode == "time" && argc == 4)) {
    const std::filesystem::path dir = argv[2];
    if (!std::filesystem::is_directory(dir)) {
      std::fprintf(stderr, "peer_timings: %s is not a folder\n", argv[2]);
      return 2;
    }
    return mode == "inputs" ? writeInputs(dir) : timeOurs(dir, argv[3]);
  }
  std::fprintf(stderr, "Usage: peer_timings inputs DIR\n       peer_timings time DIR OUT\n"
                       "Writes the peer comparison's inputs and their exact answers into DIR, or times our side "
                       "on them into OUT (see bench/peers/run).\n");
  return mode == "--help" ? 0 : 2;
}
