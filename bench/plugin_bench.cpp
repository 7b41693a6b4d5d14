// Straighten through the loaded plug-in on a document of 1,000 selected paths of 100 anchors,
// split into the host's share and the filter's own work:
// - Straighten: the whole menu run ("AI Get Parameters", "AI Go": gathering the selection,
//   reading every path and its selection, straightening, writing back, recording checks);
// - ReversePath: the same road with next to no geometry and no selection states to read, so
//   nearly all of it is the host's share (messages, selection, reading and writing paths);
// - StraightenOwnWork: VStraighten::applyToList on the same paths read once in this process,
//   the filter's own work alone;
// - ReadSelectedPaths and WriteStraightenedPaths: the plug-in's path-object code compiled
//   into this process over the same host, the two halves of the host's share one by one.
// Each run that changes the document is undone, untimed, before the next.
#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/in_process_suites.h"
#include "platform/host/host.h"
#include "plugin/filters/straighten/straighten.h"
#include "plugin/host/suites.h"
#include "plugin/paths/path_art.h"
#include "tests/support/host_with_dialogs.h"

namespace {

using namespace tarquel;

constexpr int kPaths = 1000;
constexpr int kAnchors = 100;

// The same open paths for every run: anchors along a seeded random walk, handles scattered
// about them.
std::vector<std::vector<HostPathSegment>> makePaths() {
  std::mt19937 random(20261222);
  std::uniform_real_distribution<float> step(-20, 20);
  std::vector<std::vector<HostPathSegment>> paths(kPaths);
  for (int p = 0; p < kPaths; ++p) {
    HostPoint at{static_cast<float>(p % 40) * 25, static_cast<float>(p / 40) * 25};
    for (int a = 0; a < kAnchors; ++a) {
      at = {at.x + step(random), at.y + step(random)};
      const HostPoint in{at.x + step(random), at.y + step(random)};
      const HostPoint out{at.x + step(random), at.y + step(random)};
      paths[p].push_back({at, in, out, 1});
    }
  }
  return paths;
}

// A host with its dialog manager, the plug-in loaded, and the paths in its document, all
// selected. Every dialog is accepted with its defaults.
class Workbench : public support::HostWithDialogs {
 public:
  explicit Workbench(const std::vector<std::vector<HostPathSegment>>& paths) {
    host.loadPlugin(TARQUEL_PLUGIN_FILE);
    front.shown.clear();
    host::Document& d = host.document();
    for (const std::vector<HostPathSegment>& segments : paths) {
      const HostArt art = d.newPath(d.firstArtOfLayer(0), true);
      d.setSegmentCount(art, kAnchors);
      d.setSegments(art, 0, segments);
      arts.push_back(art);
    }
    d.selectAllPaths();
  }

  HostFilter filter(std::string_view name) {
    const host::Filter* f = host.filters().find(name);
    if (f == nullptr) throw std::runtime_error("no filter " + std::string(name));
    return f->handle;
  }

  // Runs the filter from the menu; throws when it fails or shows an alert.
  void run(HostFilter f) {
    if (const HostErr result = host.runFilter(f); result != kNoErr) {
      throw std::runtime_error("the filter failed with " + std::to_string(result));
    }
    if (!front.shown.empty()) throw std::runtime_error("the filter showed " + front.shown.front());
  }

  std::vector<HostArt> arts;
};

const std::vector<std::vector<HostPathSegment>>& paths() {
  static const std::vector<std::vector<HostPathSegment>> made = makePaths();
  return made;
}

KPoint point(HostPoint p) { return {p.x, p.y}; }

KPathList listOf(const std::vector<HostPathSegment>& s) {
  KPathList list;
  for (size_t i = 0; i + 1 < s.size(); ++i) list.append({point(s[i].p), point(s[i].out), point(s[i + 1].in), point(s[i + 1].p)});
  return list;
}

bool same(HostPoint a, KPoint b) { return a.x == b.x && a.y == b.y; }

// The plug-in's result for one path agrees with applyToList's, anchor for anchor.
void checkAgrees(const host::Art& written, const KPathList& expected) {
  const svg::SegmentArray& s = written.segments;
  bool agrees = static_cast<int32_t>(s.size()) == expected.count() + 1;
  for (int32_t i = 0; agrees && i < expected.count(); ++i) {
    const KBezier b = expected.getBezier(i);
    agrees = same(s[i].p, b.p0) && same(s[i].out, b.p1) && same(s[i + 1].in, b.p2) && same(s[i + 1].p, b.p3);
  }
  if (!agrees) throw std::runtime_error("the plug-in's Straighten differs from applyToList");
}

// Times menu runs of the filter, undoing each one untimed.
void timeRuns(benchmark::State& state, Workbench& bench, HostFilter filter) {
  for (auto _ : state) {
    bench.run(filter);
    state.PauseTiming();
    bench.host.document().undo();
    state.ResumeTiming();
  }
  state.counters["paths"] = kPaths;
  state.counters["anchors"] = kPaths * kAnchors;
}

void Straighten(benchmark::State& state) {
  Workbench bench(paths());
  const HostFilter filter = bench.filter("Tarquel straighten");
  bench.run(filter);
  const StraightenParams params{1.0f, 1, -1, -1};
  const std::vector<int32_t> states(kAnchors, kSegmentAnchorSelected);
  const KPathSelectedList selection(states.data(), kAnchors, false);
  checkAgrees(bench.host.document().art(bench.arts[0]), VStraighten(params).applyToList(listOf(paths()[0]), selection));
  bench.host.document().undo();
  timeRuns(state, bench, filter);
}

void ReversePath(benchmark::State& state) {
  Workbench bench(paths());
  timeRuns(state, bench, bench.filter("Tarquel reverse path"));
}

void StraightenOwnWork(benchmark::State& state) {
  std::vector<KPathList> lists;
  for (const std::vector<HostPathSegment>& p : paths()) lists.push_back(listOf(p));
  const std::vector<int32_t> states(kAnchors, kSegmentAnchorSelected);
  const KPathSelectedList selection(states.data(), kAnchors, false);
  const VStraighten straighten({1.0f, 1, -1, -1});
  for (auto _ : state) {
    for (const KPathList& list : lists) {
      KPathList out = straighten.applyToList(list, selection);
      benchmark::DoNotOptimize(out);
    }
  }
  state.counters["paths"] = kPaths;
  state.counters["anchors"] = kPaths * kAnchors;
}

void ReadSelectedPaths(benchmark::State& state) {
  Workbench bench(paths());
  const InProcessSuites suites;
  for (auto _ : state) {
    KArray<HostArt> selection;
    collectSelectedPaths(selection);
    for (HostArt art : selection) {
      KPathList list = readPathList(art);
      KPathSelectedList states = readPathSelection(art);
      benchmark::DoNotOptimize(list);
      benchmark::DoNotOptimize(states);
    }
  }
  state.counters["paths"] = kPaths;
}

void WriteStraightenedPaths(benchmark::State& state) {
  Workbench bench(paths());
  const InProcessSuites suites;
  const std::vector<int32_t> states(kAnchors, kSegmentAnchorSelected);
  const KPathSelectedList selection(states.data(), kAnchors, false);
  const VStraighten straighten({1.0f, 1, -1, -1});
  std::vector<KPathList> results;
  for (const std::vector<HostPathSegment>& p : paths()) results.push_back(straighten.applyToList(listOf(p), selection));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<KPathList> lists(results.size());
    for (size_t i = 0; i < results.size(); ++i) lists[i].appendList(results[i]);
    bench.host.document().beginJournal();
    state.ResumeTiming();
    for (size_t i = 0; i < lists.size(); ++i) writeToArt(lists[i], bench.arts[i]);
    state.PauseTiming();
    bench.host.document().undo();
    state.ResumeTiming();
  }
  state.counters["paths"] = kPaths;
}

BENCHMARK(Straighten)->Unit(benchmark::kMillisecond);
BENCHMARK(ReversePath)->Unit(benchmark::kMillisecond);
BENCHMARK(StraightenOwnWork)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadSelectedPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteStraightenedPaths)->Unit(benchmark::kMillisecond);

}  // namespace
