// Each filter at its defaults through the loaded plug-in on a detailed illustration: 300
// selected paths of about 2,400 anchors in all (closed shapes of 5 to 12 anchors, smooth and
// with corners, and open strokes), the size of drawing a live preview has to keep up with.
// Each run is the host's repeat of the filter ("AI Go" with its kept parameters: reading every
// path, computing, writing back), undone untimed before the next; once with the plug-in's
// worker pool sized to the machine (threads:0) and once with one thread (threads:1).
// Before timing, each checks that the run succeeded and changed every path.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "tests/support/host_with_dialogs.h"

namespace {

using namespace tarquel;

constexpr int kPaths = 300;

struct DrawnPath {
  std::vector<HostPathSegment> anchors;
  bool closed;
};

// The illustration: on a 20 by 15 grid 50 units apart, every fourth path an open stroke of 6
// to 13 anchors, the others closed shapes of 5 to 12 anchors, radius 12 to 22, smooth or (every
// third) with corners. The same on every run.
std::vector<DrawnPath> illustration() {
  std::vector<DrawnPath> paths;
  for (int p = 0; p < kPaths; ++p) {
    const double cx = (p % 20) * 50.0, cy = (p / 20) * 50.0;
    DrawnPath path{{}, p % 4 != 3};
    const int n = (path.closed ? 5 : 6) + (p * 7) % 8;
    for (int i = 0; i < n; ++i) {
      double x, y, hx, hy;
      if (path.closed) {
        const double a = 2 * std::numbers::pi * i / n, r = 12 + (p % 11) + 3 * std::sin(3 * a + p);
        x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        const double h = p % 3 == 0 ? 0 : r * 0.5;  // corners: handles retracted
        hx = -h * std::sin(a), hy = h * std::cos(a);
      } else {
        x = cx - 20 + 40.0 * i / (n - 1), y = cy + 10 * std::sin(i * 1.3 + p);
        hx = 2, hy = 6 * std::cos(i * 1.3 + p);
      }
      const HostPoint at{float(x), float(y)};
      path.anchors.push_back({at, {float(x - hx), float(y - hy)}, {float(x + hx), float(y + hy)}, 0});
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

void setThreads(int threads) {
  const std::string value = threads == 0 ? "" : std::to_string(threads);
#ifdef _WIN32
  _putenv_s("TARQUEL_THREADS", value.c_str());
#else
  setenv("TARQUEL_THREADS", value.c_str(), 1);
#endif
}

// Throws when a run of the filter failed or showed an alert.
void requireRan(HostErr result, const support::CollectingFrontEnd& front, const char* filterName) {
  if (result != kNoErr) throw std::runtime_error(std::string(filterName) + " failed with " + std::to_string(result));
  if (!front.shown.empty()) throw std::runtime_error(std::string(filterName) + " showed " + front.shown.front());
}

void LivePreview(benchmark::State& state, const char* filterName) {
  setThreads(static_cast<int>(state.range(0)));
  support::HostWithDialogs tarquel;  // the dialog of the first run accepted with its defaults
  host::Host& host = tarquel.host;
  host.loadPlugin(TARQUEL_PLUGIN_FILE);
  tarquel.front.shown.clear();
  host::Document& d = host.document();
  int anchors = 0;
  for (const DrawnPath& p : illustration()) {
    const HostArt art = d.newPath(d.firstArtOfLayer(0), true);
    d.setSegmentCount(art, static_cast<int32_t>(p.anchors.size()));
    d.setSegments(art, 0, p.anchors);
    d.setClosed(art, p.closed);
    anchors += static_cast<int>(p.anchors.size());
  }
  d.selectAllPaths();
  const host::Filter* filter = host.filters().find(filterName);
  if (filter == nullptr) throw std::runtime_error(std::string("no filter ") + filterName);

  const host::DocumentContent before = d.content();
  requireRan(host.runFilter(filter->handle), tarquel.front, filterName);
  for (const HostArt art : d.paths()) {
    if (d.art(art) == before.art.at(art)) throw std::runtime_error(std::string(filterName) + " left a path as it was");
  }
  host.undo();
  for (auto _ : state) {
    requireRan(host.repeatLastFilter(), tarquel.front, filterName);
    state.PauseTiming();
    host.undo();
    state.ResumeTiming();
  }
  state.counters["paths"] = kPaths;
  state.counters["anchors"] = anchors;
  setThreads(0);
}

#define LIVE_PREVIEW(name, menu) \
  BENCHMARK_CAPTURE(LivePreview, name, menu)->ArgName("threads")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)

LIVE_PREVIEW(straighten, "Tarquel straighten");
LIVE_PREVIEW(simplify, "Tarquel simplify");
LIVE_PREVIEW(crenellate, "Tarquel crenellate");
LIVE_PREVIEW(roulette, "Tarquel roulette");
LIVE_PREVIEW(smooth, "Tarquel smooth");
LIVE_PREVIEW(reverse_path, "Tarquel reverse path");
LIVE_PREVIEW(roughen, "Tarquel polar noise");

}  // namespace
