// Crenellate and Roulette at their default parameters, on a demo-like drawing (a dozen paths
// of 10 to 200 curves: corners and smooth curves, open and closed) and on one closed path of
// curves about 10 units long, every curve selected. Inputs are seeded, so every run times the
// same work, and each input is checked once before it is timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "plugin/filters/crenellate/crenellate.h"
#include "plugin/filters/roulette/roulette.h"

namespace {

struct SelectedPath {
  KPathList path;
  KPathSelectedList selection;
};

SelectedPath wholeSelected(KPathList path) {
  const std::vector<int32_t> states(static_cast<size_t>(path.count() + (path.isClosed() ? 0 : 1)), 1);
  KPathSelectedList selection(states.data(), static_cast<int32_t>(states.size()), path.isClosed());
  return {std::move(path), std::move(selection)};
}

// Curves through the anchors with Catmull-Rom handles, retracted where `corner` says so.
KPathList throughAnchors(const std::vector<KPoint>& anchors, bool closed, const std::vector<bool>& corner) {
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

// A closed, gently wobbling ring of smooth curves about 10 units long.
SelectedPath longClosedPath(int32_t curves) {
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

// A dozen paths on a 600 by 600 page: smooth blobs, stars with corners, open waves and zigzags.
std::vector<SelectedPath> demoDrawing() {
  std::mt19937 random(2024);
  std::uniform_real_distribution<float> unit(0, 1);
  std::vector<SelectedPath> drawing;
  for (int k = 0; k < 12; ++k) {
    const int32_t count = 10 + static_cast<int32_t>(unit(random) * 190);
    const KPoint origin{50 + unit(random) * 500, 50 + unit(random) * 500};
    const bool closed = k % 3 != 2;
    std::vector<KPoint> anchors;
    std::vector<bool> corner;
    for (int32_t i = 0; i < count; ++i) {
      if (closed) {
        // Blobs (k even) are smooth; stars (k odd) alternate long and short spokes at corners.
        const double a = 2 * std::numbers::pi * i / count;
        const double r = k % 2 == 0 ? 40 + 25 * std::sin(3 * a) + 4 * unit(random) : (i % 2 == 0 ? 60 : 30);
        anchors.push_back({origin.x + float(r * std::cos(a)), origin.y + float(r * std::sin(a))});
        corner.push_back(k % 2 == 1);
      } else {
        // Waves are smooth; every fourth open path zigzags with corners.
        const float y = k % 4 == 3 ? (i % 2 == 0 ? 0.0f : 20.0f) : 30 * std::sin(i * 0.4f);
        anchors.push_back({origin.x - 150 + 300.0f * i / count, origin.y + y});
        corner.push_back(k % 4 == 3);
      }
    }
    drawing.push_back(wholeSelected(throughAnchors(anchors, closed, corner)));
  }
  return drawing;
}

// Stops the run with a message when an input did not give what it should.
void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "shapes_bench: %s\n", what);
    std::exit(1);
  }
}

int32_t crenellateAll(const VCrenellate& filter, const std::vector<SelectedPath>& paths) {
  int32_t curves = 0;
  for (const SelectedPath& p : paths) curves += filter.applyToList(p.path, p.selection).count();
  return curves;
}

int32_t rollAll(const VRoulette& filter, const std::vector<SelectedPath>& paths) {
  int32_t curves = 0;
  for (const SelectedPath& p : paths) curves += filter.applyToList(p.path).count();
  return curves;
}

void crenellateDemo(benchmark::State& state) {
  const std::vector<SelectedPath> drawing = demoDrawing();
  const VCrenellate filter(kDefaultCrenellateParams);
  // Every path gives one spike per cell at least: four curves and more.
  require(crenellateAll(filter, drawing) > 4 * 12, "Crenellate left the demo drawing nearly empty");
  for (auto _ : state) benchmark::DoNotOptimize(crenellateAll(filter, drawing));
}

void rouletteDemo(benchmark::State& state) {
  const std::vector<SelectedPath> drawing = demoDrawing();
  const VRoulette filter(kDefaultRouletteParams);
  require(rollAll(filter, drawing) >= 12, "Roulette left a path of the demo drawing empty");
  for (auto _ : state) benchmark::DoNotOptimize(rollAll(filter, drawing));
}

void crenellateLongPath(benchmark::State& state) {
  std::vector<SelectedPath> ring;
  ring.push_back(longClosedPath(static_cast<int32_t>(state.range(0))));
  const VCrenellate filter(kDefaultCrenellateParams);
  // One smooth stretch all round of some 10 units per curve: a cell per 50 units.
  require(crenellateAll(filter, ring) >= 4 * (state.range(0) * 10 / 50), "Crenellate cut the ring into too few cells");
  for (auto _ : state) benchmark::DoNotOptimize(crenellateAll(filter, ring));
  state.SetComplexityN(state.range(0));
}

void rouletteLongPath(benchmark::State& state) {
  std::vector<SelectedPath> ring;
  ring.push_back(longClosedPath(static_cast<int32_t>(state.range(0))));
  const VRoulette filter(kDefaultRouletteParams);
  // One arch per turn of a circle of perimeter about 100, each fitted with a curve or more.
  require(rollAll(filter, ring) >= state.range(0) * 10 / 110, "Roulette traced too few arches round the ring");
  for (auto _ : state) benchmark::DoNotOptimize(rollAll(filter, ring));
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(crenellateDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(rouletteDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(crenellateLongPath)->Arg(2048)->Arg(4096)->Arg(8191)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(rouletteLongPath)->Arg(2048)->Arg(4096)->Arg(8191)->Unit(benchmark::kMillisecond)->Complexity();
