// Each filter core at its default parameters, on a demo-like drawing (a dozen paths of 10 to
// 200 curves: corners and smooth curves, open and closed) and on one closed path of curves
// about 10 units long, every curve selected. Inputs are seeded, so every run times the same work.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "plugin/filters/cleanup/reverse_path.h"
#include "plugin/filters/cleanup/simplify.h"
#include "plugin/filters/cleanup/smooth.h"
#include "plugin/filters/cleanup/straighten.h"
#include "plugin/filters/roughen/polar_noise.h"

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

// Smooth curves through the anchors (Catmull–Rom handles); corners where `corner` says so.
KPathList throughAnchors(const std::vector<KPoint>& a, bool closed, const std::vector<bool>& corner) {
  const int32_t n = static_cast<int32_t>(a.size());
  const auto at = [&](int32_t i) { return a[static_cast<size_t>(closed ? (i + n) % n : std::clamp(i, 0, n - 1))]; };
  const auto tangent = [&](int32_t i) {
    if (corner[static_cast<size_t>((i + n) % n)]) return KPoint{0, 0};
    return (at(i + 1) - at(i - 1)) * (1.0f / 6);
  };
  KPathList path;
  const int32_t curves = closed ? n : n - 1;
  for (int32_t i = 0; i < curves; ++i) {
    const KPoint p0 = at(i), p3 = at(i + 1);
    path.append({p0, p0 + tangent(i), p3 - tangent(i + 1), p3});
  }
  path.setClosed(closed);
  return path;
}

// A closed, gently wobbling ring of `curves` smooth curves, each about 10 units long.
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
    const KPoint centre{50 + unit(random) * 500, 50 + unit(random) * 500};
    std::vector<KPoint> anchors;
    std::vector<bool> corner;
    const bool closed = k % 3 != 2;
    for (int32_t i = 0; i < count; ++i) {
      if (closed) {
        // Blobs (k even) are smooth; stars (k odd) alternate long and short spokes with corners.
        const double a = 2 * std::numbers::pi * i / count;
        const double r = k % 2 == 0 ? 40 + 25 * std::sin(3 * a) + 4 * unit(random) : (i % 2 == 0 ? 60 : 30);
        anchors.push_back({centre.x + float(r * std::cos(a)), centre.y + float(r * std::sin(a))});
        corner.push_back(k % 2 == 1);
      } else {
        // Open waves and zigzags walking across the page, with a corner now and then.
        anchors.push_back({centre.x - 200 + 400.0f * i / count, centre.y + 30 * std::sin(i * 0.7f) + 8 * unit(random)});
        corner.push_back(unit(random) < 0.15f);
      }
    }
    drawing.push_back(wholeSelected(throughAnchors(anchors, closed, corner)));
  }
  return drawing;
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
  const std::vector<SelectedPath> drawing = demoDrawing();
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
  const SelectedPath ring = longClosedPath(static_cast<int32_t>(state.range(0)));
  checkResult(ring, core(ring));
  for (auto _ : state) {
    KPathList out = core(ring);
    benchmark::DoNotOptimize(out);
  }
  state.SetComplexityN(state.range(0));
}

#define FILTER_BENCHMARKS(name, core)                                                                      \
  BENCHMARK_CAPTURE(onDemoDrawing, name, core)->Unit(benchmark::kMillisecond);                            \
  BENCHMARK_CAPTURE(onLongClosedPath, name, core)->Arg(2048)->Arg(4096)->Arg(8191)->Unit(benchmark::kMillisecond) \
      ->Complexity(benchmark::oN)

FILTER_BENCHMARKS(ReversePath, reverseCore);
FILTER_BENCHMARKS(Straighten, straightenCore);
FILTER_BENCHMARKS(Simplify, simplifyCore);
FILTER_BENCHMARKS(Smooth, smoothCore);
FILTER_BENCHMARKS(Roughen, roughenCore);

}  // namespace
