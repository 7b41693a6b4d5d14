// Crenellate and Roulette at their default parameters, on a demo-like drawing (a dozen paths
// of 10 to 200 curves: corners and smooth curves, open and closed) and on one closed path of
// curves about 10 units long, every curve selected. Inputs are seeded, so every run times the
// same work, and each input is checked once before it is timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "plugin/filters/crenellate/crenellate.h"
#include "plugin/filters/roulette/roulette.h"
#include "tests/support/seeded_paths.h"

namespace {

using benchfix::SelectedPath;

// Waves are smooth; every fourth open path zigzags with corners.
benchfix::OpenAnchor waveOrZigzag(int k, int32_t i, int32_t count, KPoint centre, const std::function<float()>&) {
  const float y = k % 4 == 3 ? (i % 2 == 0 ? 0.0f : 20.0f) : 30 * std::sin(i * 0.4f);
  return {{centre.x - 150 + 300.0f * i / count, centre.y + y}, k % 4 == 3};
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
  const std::vector<SelectedPath> drawing = benchfix::demoDrawing(waveOrZigzag);
  const VCrenellate filter(kDefaultCrenellateParams);
  // Every path gives one spike per cell at least: four curves and more.
  require(crenellateAll(filter, drawing) > 4 * 12, "Crenellate left the demo drawing nearly empty");
  for (auto _ : state) benchmark::DoNotOptimize(crenellateAll(filter, drawing));
}

void rouletteDemo(benchmark::State& state) {
  const std::vector<SelectedPath> drawing = benchfix::demoDrawing(waveOrZigzag);
  const VRoulette filter(kDefaultRouletteParams);
  require(rollAll(filter, drawing) >= 12, "Roulette left a path of the demo drawing empty");
  for (auto _ : state) benchmark::DoNotOptimize(rollAll(filter, drawing));
}

void crenellateLongPath(benchmark::State& state) {
  std::vector<SelectedPath> ring;
  ring.push_back(benchfix::longClosedPath(static_cast<int32_t>(state.range(0))));
  const VCrenellate filter(kDefaultCrenellateParams);
  // One smooth stretch all round of some 10 units per curve: a cell per 50 units.
  require(crenellateAll(filter, ring) >= 4 * (state.range(0) * 10 / 50), "Crenellate cut the ring into too few cells");
  for (auto _ : state) benchmark::DoNotOptimize(crenellateAll(filter, ring));
  state.SetComplexityN(state.range(0));
}

void rouletteLongPath(benchmark::State& state) {
  std::vector<SelectedPath> ring;
  ring.push_back(benchfix::longClosedPath(static_cast<int32_t>(state.range(0))));
  const VRoulette filter(kDefaultRouletteParams);
  // One arch per turn of a circle of perimeter about 100, each fitted with a curve or more.
  require(rollAll(filter, ring) >= state.range(0) * 10 / 110, "Roulette traced too few arches round the ring");
  for (auto _ : state) benchmark::DoNotOptimize(rollAll(filter, ring));
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(crenellateDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(rouletteDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(crenellateLongPath)->Arg(1000)->Arg(2048)->Arg(4096)->Arg(8191)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(rouletteLongPath)->Arg(1000)->Arg(2048)->Arg(4096)->Arg(8191)->Unit(benchmark::kMillisecond)->Complexity();
