// Each filter core at its default parameters, on a demo-like drawing (a dozen paths of 10 to
// 200 curves: corners and smooth curves, open and closed) and on one closed path of curves
// about 10 units long, every curve selected. Inputs are seeded, so every run times the same work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "plugin/filters/reverse_path/reverse_path.h"
#include "plugin/filters/roughen/roughen.h"
#include "plugin/filters/simplify/simplify.h"
#include "plugin/filters/smooth/smooth.h"
#include "plugin/filters/straighten/straighten.h"
#include "tests/support/seeded_paths.h"

namespace {

using benchfix::SelectedPath;

// Open waves walking across the page, with a corner now and then.
benchfix::OpenAnchor wave(int, int32_t i, int32_t count, KPoint centre, const std::function<float()>& unit) {
  const float jitter = 8 * unit();
  const bool corner = unit() < 0.15f;
  return {{centre.x - 200 + 400.0f * i / count, centre.y + 30 * std::sin(i * 0.7f) + jitter}, corner};
}

using Core = std::function<KPathList(const SelectedPath&)>;

const VReversePath kReverse;
const VStraighten kStraighten(kDefaultStraightenParams);
const VSimplify kSimplify(kDefaultSimplifyParams);
const VSmooth kSmooth(kDefaultSmoothParams);
const VPolarNoise kRoughen(kDefaultRoughenParams);

KPathList reverseCore(const SelectedPath& p) { return kReverse.applyToList(p.path); }
KPathList straightenCore(const SelectedPath& p) { return kStraighten.applyToList(p.path, p.selection); }
KPathList simplifyCore(const SelectedPath& p) { return kSimplify.applyToList(p.path, p.selection); }
KPathList smoothCore(const SelectedPath& p) { return kSmooth.applyToList(p.path, p.selection); }
KPathList roughenCore(const SelectedPath& p) { return kRoughen.applyToList(p.path, p.selection, {0, 0}, 0); }

// Every filter turns a path into a non-empty one of the same closed flag; checked once before
// timing, so that a benchmark cannot time a failing or empty run.
void checkResult(const SelectedPath& in, const KPathList& out) {
  if (out.count() == 0 || out.isClosed() != in.path.isClosed()) {
    std::fprintf(stderr, "filter gave %d curves (closed %d) for a path of %d\n", out.count(), out.isClosed(),
                 in.path.count());
    std::abort();
  }
}

void onDemoDrawing(benchmark::State& state, const Core& core) {
  const std::vector<SelectedPath> drawing = benchfix::demoDrawing(wave);
  int64_t curves = 0;
  for (const SelectedPath& p : drawing) {
    checkResult(p, core(p));
    curves += p.path.count();
  }
  for (auto _ : state) {
    for (const SelectedPath& p : drawing) {
      KPathList out = core(p);
      benchmark::DoNotOptimize(out);
    }
  }
  state.counters["curves"] = static_cast<double>(curves);
}

void onLongClosedPath(benchmark::State& state, const Core& core) {
  const SelectedPath ring = benchfix::longClosedPath(static_cast<int32_t>(state.range(0)));
  checkResult(ring, core(ring));
  for (auto _ : state) {
    KPathList out = core(ring);
    benchmark::DoNotOptimize(out);
  }
  state.SetComplexityN(state.range(0));
}

#define FILTER_BENCHMARKS(name, core)                                                                      \
  BENCHMARK_CAPTURE(onDemoDrawing, name, core)->Unit(benchmark::kMillisecond);                            \
  BENCHMARK_CAPTURE(onLongClosedPath, name, core)->Arg(1000)->Arg(2048)->Arg(4096)->Arg(8191)->Unit(benchmark::kMillisecond) \
      ->Complexity(benchmark::oN)

FILTER_BENCHMARKS(ReversePath, reverseCore);
FILTER_BENCHMARKS(Straighten, straightenCore);
FILTER_BENCHMARKS(Simplify, simplifyCore);
FILTER_BENCHMARKS(Smooth, smoothCore);
FILTER_BENCHMARKS(Roughen, roughenCore);

}  // namespace
