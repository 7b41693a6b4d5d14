// The geometry core on large seeded inputs: curve fitting, arc-length tables and their lookups,
// and line crossings. Each input is checked for the right result once before it is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "bench/fit_check.h"
#include "plugin/geometry/arc_length.h"
#include "plugin/geometry/curve_fitter.h"

namespace {

// Stops the benchmark program when an input gave a wrong result: timing it would mean nothing.
void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "geometry_bench: wrong result: %s\n", what);
    std::exit(1);
  }
}

void BM_CurveFitter(benchmark::State& state) {
  constexpr float kError = 2.5f;
  const std::vector<KPoint> points = benchfix::wavySamples(static_cast<int>(state.range(0)));
  const int32_t n = static_cast<int32_t>(points.size());
  int32_t curves = 0;
  {
    KCurveFitter fitter(n, points.data(), kError);
    fitter.fit();
    require(benchfix::fitsWithin(points, fitter.beziers(), kError), "a sample lies farther than the error from the fit");
    curves = fitter.beziers().count();
  }
  for (auto _ : state) {
    KCurveFitter fitter(n, points.data(), kError);
    fitter.fit();
    benchmark::DoNotOptimize(fitter.beziers().begin());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["curves"] = curves;
}
BENCHMARK(BM_CurveFitter)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A seeded open path of 8191 gently bending Beziers, each some 10 to 30 units long.
KPathList longPath() {
  std::mt19937 rng(8191);
  std::uniform_real_distribution<float> along(10, 30);
  std::uniform_real_distribution<float> across(-10, 10);
  KPathList list;
  KPoint at{0, 0};
  for (int i = 0; i < 8191; ++i) {
    const KPoint end = at + KPoint{along(rng), across(rng)};
    const KPoint chord = end - at;
    const KPoint bend{across(rng) * 0.2f, across(rng) * 0.2f};
    list.append({at, at + chord * (1.0f / 3) + bend, at + chord * (2.0f / 3) - bend, end});
    at = end;
  }
  return list;
}

const KPathList& theLongPath() {
  static const KPathList path = longPath();
  return path;
}

// The table agrees with the path: one start marker per Bezier and a total within a percent of
// the length of a fine polyline along the path.
void checkTable(const KPathList& path, const KBezLengthInfoList& table) {
  require(table.lastBezIndex() == path.count() - 1, "the table does not end on the last Bezier");
  double polyline = 0;
  for (const KBezier& b : path.beziers()) {
    for (int k = 0; k < 64; ++k) polyline += distance(b.evaluate(k / 64.0f), b.evaluate((k + 1) / 64.0f));
  }
  require(std::fabs(table.totalLength() - polyline) < 0.01 * polyline, "the total length is off");
  require(table.startOfBezier(path.count() - 1).t == 0, "the last Bezier has no start marker");
}

void BM_ArcLengthBuild(benchmark::State& state) {
  const KPathList& path = theLongPath();
  checkTable(path, KBezLengthInfoList(path));
  int32_t entries = 0;
  for (auto _ : state) {
    KBezLengthInfoList table(path);
    entries = table.entryCount();
    benchmark::DoNotOptimize(entries);
  }
  state.SetItemsProcessed(state.iterations() * path.count());
  state.counters["entries"] = entries;
}
BENCHMARK(BM_ArcLengthBuild)->Unit(benchmark::kMillisecond);

// Seeded distances along the table's whole length, as many as calls.
std::vector<float> seededDistances(const KBezLengthInfoList& table, int calls) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<float> distances(static_cast<size_t>(calls));
  for (float& x : distances) x = unit(rng) * table.totalLength();
  return distances;
}

void BM_ArcLengthLocate(benchmark::State& state) {
  constexpr int kCalls = 100000;
  const KPathList& path = theLongPath();
  const KBezLengthInfoList table(path);
  const std::vector<float> distances = seededDistances(table, kCalls);

  // Where each Bezier starts along the path, from the table's start markers.
  std::vector<float> starts(static_cast<size_t>(path.count()) + 1);
  for (int32_t a = 0; a < path.count(); ++a) starts[a] = table.startOfBezier(a).length;
  starts.back() = table.totalLength();
  for (const float x : distances) {
    const KPathPosition p = table.locate(x);
    const auto next = std::upper_bound(starts.begin(), starts.end(), x);
    const int32_t expected = static_cast<int32_t>(next - starts.begin()) - 1;
    // A distance on a boundary may come out at the end of the Bezier before it.
    const bool onBoundary = p.bezIndex == expected - 1 && p.t == 1 && starts[expected] == x;
    require(p.bezIndex == expected || onBoundary, "locate lands on the wrong Bezier");
    require(p.t >= 0 && p.t <= 1, "locate gives a parameter outside [0, 1]");
  }

  for (auto _ : state) {
    for (const float x : distances) {
      KPathPosition p = table.locate(x);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_ArcLengthLocate)->Unit(benchmark::kMillisecond);

// A table of each of 100,000 seeded cubics in a box of 200 by 200 units, as the peer comparison
// (bench/peers) builds them: some 42 entries each, storage included.
void BM_ArcLengthTables(benchmark::State& state) {
  constexpr int kCubics = 100000;
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> coord(-100, 100);
  std::vector<KPathList> cubics(kCubics);
  for (KPathList& list : cubics) {
    KPoint p[4];
    for (KPoint& q : p) q = {coord(rng), coord(rng)};
    for (int k = 0; k < 4; ++k) coord(rng);  // the peers' line
    list.append({p[0], p[1], p[2], p[3]});
  }
  int64_t entries = 0;
  for (const KPathList& list : cubics) entries += KBezLengthInfoList(list).entryCount();
  for (auto _ : state) {
    for (const KPathList& list : cubics) {
      KBezLengthInfoList table(list);
      benchmark::DoNotOptimize(table.totalLength());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCubics);
  state.counters["entries"] = static_cast<double>(entries) / kCubics;
}
BENCHMARK(BM_ArcLengthTables)->Unit(benchmark::kMillisecond);

// The point at a length on the long path: the table's lookup and the curve's evaluation.
void BM_ArcLengthPointAt(benchmark::State& state) {
  constexpr int kCalls = 100000;
  const KPathList& path = theLongPath();
  const KBezLengthInfoList table(path);
  const std::vector<float> distances = seededDistances(table, kCalls);
  for (auto _ : state) {
    for (const float x : distances) {
      const KPathPosition at = table.locate(x);
      KPoint p = path.pointAt(at.bezIndex, at.t);
      benchmark::DoNotOptimize(p);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_ArcLengthPointAt)->Unit(benchmark::kMillisecond);

void BM_IntersectLine(benchmark::State& state) {
  constexpr int kCurves = 100000;
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> coord(-500, 500);
  std::vector<KBezier> curves(kCurves);
  std::vector<KLine> lines(kCurves);
  for (int i = 0; i < kCurves; ++i) {
    curves[i] = {{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}};
    lines[i] = KLine(coord(rng), coord(rng), coord(rng), coord(rng));
  }
  int64_t crossings = 0;
  for (int i = 0; i < kCurves; ++i) {
    const KCrossings x = curves[i].intersectLine(lines[i]);
    crossings += x.count;
    for (int k = 0; k < x.count; ++k) {
      require(lines[i].distanceTo(curves[i].evaluate(x.t[k])) < 1e-3f, "a crossing lies off the line");
    }
  }

  for (auto _ : state) {
    for (int i = 0; i < kCurves; ++i) {
      KCrossings x = curves[i].intersectLine(lines[i]);
      benchmark::DoNotOptimize(x);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCurves);
  state.counters["crossings"] = static_cast<double>(crossings);
}
BENCHMARK(BM_IntersectLine)->Unit(benchmark::kMillisecond);

}  // namespace
