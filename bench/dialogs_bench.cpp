// The live preview of the six filter dialogs through the loaded plug-in, on a document of 300
// closed paths of 50 smooth curves, all selected, each filter at its defaults (Roulette with
// both of its previews on):
// - PreviewCycle/<filter>: the filter's dialog open on the selection, its slider moved to and
//   fro between the default and a value next to it. Each move is one preview cycle as the
//   user has it: the dialog manager hands the move to the dialog, which undoes the previous
//   preview, builds the filter, applies it to the selection and has the document redrawn.
// - HostShare/<filter>: what the cycle costs around the filter: undoing a preview's changes,
//   the redraw and gathering the selection (which the dialog does once, as it opens).
// - FilterWork/<filter>: the filter's apply on the selection, its work in one cycle: reading
//   every path and its selection states, computing, writing back.
// - OwnWork/<filter>: the filter's applyToList on the paths read once, the computing alone.
// The last three run this process's copy of the plug-in's code over the same host. Before
// timing, each checks that it does the real thing: the opening preview changed every path and
// Cancel took all of it back; this process's apply writes exactly the preview's document.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/in_process_suites.h"
#include "platform/dialogs/event_source.h"
#include "platform/dialogs/user_session.h"
#include "platform/host/host.h"
#include "plugin/filters/crenellate/crenellate.h"
#include "plugin/filters/crenellate/crenellate_apply.h"
#include "plugin/filters/roughen/roughen.h"
#include "plugin/filters/roughen/roughen_apply.h"
#include "plugin/filters/roulette/roulette.h"
#include "plugin/filters/roulette/roulette_apply.h"
#include "plugin/filters/roulette/roulette_preview.h"
#include "plugin/filters/simplify/simplify.h"
#include "plugin/filters/simplify/simplify_apply.h"
#include "plugin/filters/smooth/smooth.h"
#include "plugin/filters/smooth/smooth_apply.h"
#include "plugin/filters/straighten/straighten.h"
#include "plugin/filters/straighten/straighten_apply.h"
#include "plugin/host/suites.h"
#include "plugin/paths/path_art.h"
#include "tests/support/host_with_dialogs.h"
#include "tests/support/seeded_paths.h"

namespace {

using namespace tarquel;

constexpr int kPaths = 300;
constexpr int kCurves = 50;
constexpr int32_t kCancelItem = 2;

// The same paths for every run: blobs of radius about 30 on a 20 by 15 grid 80 units apart,
// each closed through 50 wobbling anchors with smooth handles (curves about 4 units long).
std::vector<KPathList> makePaths() {
  std::mt19937 random(20261222);
  std::uniform_real_distribution<float> wobble(-3, 3);
  std::vector<KPathList> paths;
  for (int p = 0; p < kPaths; ++p) {
    const double cx = (p % 20) * 80.0, cy = (p / 20) * 80.0;
    std::vector<KPoint> anchors;
    for (int i = 0; i < kCurves; ++i) {
      const double a = 2 * std::numbers::pi * i / kCurves, r = 30 + wobble(random);
      anchors.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    paths.push_back(benchfix::throughAnchors(anchors, true, std::vector<bool>(anchors.size(), false)));
  }
  return paths;
}

const std::vector<KPathList>& paths() {
  static const std::vector<KPathList> made = makePaths();
  return made;
}

HostPoint hostPoint(KPoint p) { return {p.x, p.y}; }

// The anchors of a closed path list: anchor i starts curve i and ends curve i - 1.
std::vector<HostPathSegment> segmentsOf(const KPathList& path) {
  std::vector<HostPathSegment> segments;
  const int32_t n = path.count();
  for (int32_t i = 0; i < n; ++i) {
    const KBezier b = path.getBezier(i);
    segments.push_back({hostPoint(b.p0), hostPoint(path.getBezier((i + n - 1) % n).p2), hostPoint(b.p1), 0});
  }
  return segments;
}

// A host with its dialog manager, the plug-in loaded, and the paths in its document, closed
// and all selected.
class Workbench : public support::HostWithDialogs {
 public:
  Workbench() {
    host.loadPlugin(TARQUEL_PLUGIN_FILE);
    front.shown.clear();
    host::Document& d = host.document();
    for (const KPathList& path : paths()) {
      const std::vector<HostPathSegment> segments = segmentsOf(path);
      const HostArt art = d.newPath(d.firstArtOfLayer(0), true);
      d.setSegmentCount(art, static_cast<int32_t>(segments.size()));
      d.setSegments(art, 0, segments);
      d.setClosed(art, true);
      arts.push_back(art);
    }
    d.selectAllPaths();
    original = d.content();
  }

  HostFilter filter(std::string_view name) {
    const host::Filter* f = host.filters().find(name);
    if (f == nullptr) throw std::runtime_error("no filter " + std::string(name));
    return f->handle;
  }

  std::vector<HostArt> arts;
  host::DocumentContent original;
};

// What differs between the dialogs: the menu item, the items clicked as it opens (before
// anything is checked or timed), the slider moved, its position at the default and one next
// to it, and the filter at its defaults: what one preview does with the selection, and its
// computing for one path.
struct PreviewCase {
  const char* menu;
  std::vector<int32_t> clickedFirst;
  int32_t slider;
  float atDefault, nextToIt;
  std::function<void(const KArray<HostArt>&)> apply;
  std::function<KPathList(const KPathList&, const KPathSelectedList&)> ownWork;
};

template <typename Filter, auto Defaults>
PreviewCase simpleCase(const char* menu, int32_t slider, float atDefault, float nextToIt) {
  return {menu,
          {},
          slider,
          atDefault,
          nextToIt,
          [](const KArray<HostArt>& selection) { applyToSelection(Defaults, selection); },
          [](const KPathList& in, const KPathSelectedList& sel) { return Filter(Defaults).applyToList(in, sel); }};
}

const PreviewCase kSimplify = simpleCase<VSimplify, kDefaultSimplifyParams>("Tarquel simplify", 3, 5, 6);
const PreviewCase kSmooth = simpleCase<VSmooth, kDefaultSmoothParams>("Tarquel smooth", 4, 10, 11);
const PreviewCase kStraighten = simpleCase<VStraighten, kDefaultStraightenParams>("Tarquel straighten", 4, 100, 99);
// The cell length.
const PreviewCase kCrenellate = simpleCase<VCrenellate, kDefaultCrenellateParams>("Tarquel crenellate", 4, 50, 51);
// The shape's size, with "Preview roulette" (item 7) switched on beside "Preview": each cycle
// lays the shape at every path's start as new path objects, then rolls it.
const PreviewCase kRoulette{"Tarquel roulette",
                            {7},
                            4,
                            100,
                            101,
                            [](const KArray<HostArt>& selection) {
                              drawRoulettePreview(kDefaultRouletteParams, selection);
                              applyToSelection(kDefaultRouletteParams, selection);
                            },
                            [](const KPathList& in, const KPathSelectedList&) {
                              const VRoulette roulette(kDefaultRouletteParams);
                              KRouletteStart start = roulette.layAtStart(in);
                              benchmark::DoNotOptimize(start);
                              return roulette.applyToList(in);
                            }};
// The size slider at the default size of 100 sits at the square root of one half, times 200.
// Fixed directions use no centre.
const PreviewCase kRoughen{
    "Tarquel polar noise", {}, 4, float(std::sqrt(0.5) * 200), 140,
    [](const KArray<HostArt>& selection) { applyToSelection(kDefaultRoughenParams, selection); },
    [](const KPathList& in, const KPathSelectedList& sel) {
      return VPolarNoise(kDefaultRoughenParams).applyToList(in, sel, {0, 0}, 0);
    }};

// The user of the dialog: on its first call, clicks the items given, hands the dialog as it
// then is (its preview drawn) to `opened`, plays `play` and clicks Cancel.
class OneVisit : public dialogs::EventSource {
 public:
  OneVisit(std::vector<int32_t> clickedFirst, std::function<void()> opened,
           std::function<void(dialogs::UserSession&)> play)
      : clickedFirst_(std::move(clickedFirst)), opened_(std::move(opened)), play_(std::move(play)) {}
  bool next(dialogs::UserSession& session) override {
    if (visited_ || session.state().ended) return false;
    visited_ = true;
    for (int32_t item : clickedFirst_) session.click(item);
    opened_();
    play_(session);
    session.click(kCancelItem);
    return true;
  }

 private:
  std::vector<int32_t> clickedFirst_;
  std::function<void()> opened_;
  std::function<void(dialogs::UserSession&)> play_;
  bool visited_ = false;
};

bool same(HostPoint a, HostPoint b) { return a.x == b.x && a.y == b.y; }

bool sameGeometry(const host::Art& a, const host::Art& b) {
  if (a.segments.size() != b.segments.size()) return false;
  for (size_t i = 0; i < a.segments.size(); ++i) {
    const HostPathSegment &s = a.segments[i], &t = b.segments[i];
    if (!same(s.p, t.p) || !same(s.in, t.in) || !same(s.out, t.out)) return false;
  }
  return true;
}

// Whether the document holds as many art objects as the other and the same benchmark paths.
// (The art a preview adds gets new handles each time.)
bool agrees(const host::DocumentContent& a, const host::DocumentContent& b, const std::vector<HostArt>& arts) {
  if (a.art.size() != b.art.size()) return false;
  for (HostArt art : arts) {
    if (!(a.art.at(art) == b.art.at(art))) return false;
  }
  return true;
}

// Opens the case's dialog, checks that its preview changed every path, plays `play`,
// cancels and checks that the document is back as it was. Returns the preview's document;
// throws with the fault otherwise.
host::DocumentContent visitDialog(Workbench& bench, const PreviewCase& c,
                                  const std::function<void(dialogs::UserSession&)>& play) {
  host::DocumentContent preview;
  OneVisit user(c.clickedFirst, [&] { preview = bench.host.document().content(); }, play);
  bench.dialogs.setEventSource(&user);
  const HostErr result = bench.host.runFilter(bench.filter(c.menu));
  if (result != kCancelErr || !bench.front.shown.empty()) {
    throw std::runtime_error(std::string(c.menu) + ": the dialog ended with " + std::to_string(result));
  }
  for (HostArt art : bench.arts) {
    if (sameGeometry(preview.art.at(art), bench.original.art.at(art))) {
      throw std::runtime_error(std::string(c.menu) + ": the preview left a path unchanged");
    }
  }
  if (!(bench.host.document().content() == bench.original)) {
    throw std::runtime_error(std::string(c.menu) + ": Cancel did not take the preview back");
  }
  return preview;
}

void PreviewCycle(benchmark::State& state, const PreviewCase& c) {
  Workbench bench;
  try {
    visitDialog(bench, c, [&](dialogs::UserSession& session) {
      bool toDefault = false;
      for (auto _ : state) {
        session.setValue(c.slider, toDefault ? c.atDefault : c.nextToIt);
        toDefault = !toDefault;
      }
    });
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.counters["paths"] = kPaths;
  state.counters["curves"] = kPaths * kCurves;
}

void check(HostErr error) {
  if (error != kNoErr) throw std::runtime_error("a host call failed with " + std::to_string(error));
}

KArray<HostArt> selectedPaths() {
  KArray<HostArt> selection;
  collectSelectedPaths(selection);
  return selection;
}

// The workbench with this process's copy of the plug-in's code, checked to apply the case's
// filter exactly as the plug-in's preview does; the document then shows that preview.
class InProcess {
 public:
  explicit InProcess(const PreviewCase& c) : selection(selectedPaths()) {
    const host::DocumentContent preview = visitDialog(bench, c, [](dialogs::UserSession&) {});
    bench.host.document().beginJournal();
    c.apply(selection);
    if (!agrees(bench.host.document().content(), preview, bench.arts)) {
      throw std::runtime_error(std::string(c.menu) + ": this process's apply differs from the preview");
    }
  }

  Workbench bench;
  const InProcessSuites suites;
  const KArray<HostArt> selection;
};

// Each run of the host's share is followed by an untimed preview to undo in the next: a fixed
// number of runs keeps the benchmark from spending minutes on those.
constexpr benchmark::IterationCount kHostShareRuns = 200;

void HostShare(benchmark::State& state, const PreviewCase& c) {
  try {
    InProcess run(c);
    for (auto _ : state) {
      check(sUndo()->undoChanges());
      check(sDocument()->redrawDocument());
      KArray<HostArt> selection = selectedPaths();
      benchmark::DoNotOptimize(selection);
      state.PauseTiming();
      c.apply(run.selection);
      state.ResumeTiming();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.counters["paths"] = kPaths;
}

void FilterWork(benchmark::State& state, const PreviewCase& c) {
  try {
    InProcess run(c);
    for (auto _ : state) {
      state.PauseTiming();
      check(sUndo()->undoChanges());
      state.ResumeTiming();
      c.apply(run.selection);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  state.counters["paths"] = kPaths;
  state.counters["curves"] = kPaths * kCurves;
}

struct ReadPath {
  KPathList path;
  KPathSelectedList selection;
};

void OwnWork(benchmark::State& state, const PreviewCase& c) {
  std::vector<ReadPath> read;
  {
    Workbench bench;
    const InProcessSuites suites;
    for (HostArt art : bench.arts) read.push_back({readPathList(art), readPathSelection(art)});
  }
  for (auto _ : state) {
    for (const ReadPath& p : read) {
      KPathList out = c.ownWork(p.path, p.selection);
      benchmark::DoNotOptimize(out);
    }
  }
  state.counters["paths"] = kPaths;
  state.counters["curves"] = kPaths * kCurves;
}

BENCHMARK_CAPTURE(PreviewCycle, simplify, kSimplify)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostShare, simplify, kSimplify)->Unit(benchmark::kMillisecond)->Iterations(kHostShareRuns);
BENCHMARK_CAPTURE(FilterWork, simplify, kSimplify)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OwnWork, simplify, kSimplify)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PreviewCycle, smooth, kSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostShare, smooth, kSmooth)->Unit(benchmark::kMillisecond)->Iterations(kHostShareRuns);
BENCHMARK_CAPTURE(FilterWork, smooth, kSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OwnWork, smooth, kSmooth)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PreviewCycle, straighten, kStraighten)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostShare, straighten, kStraighten)->Unit(benchmark::kMillisecond)->Iterations(kHostShareRuns);
BENCHMARK_CAPTURE(FilterWork, straighten, kStraighten)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OwnWork, straighten, kStraighten)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PreviewCycle, roughen, kRoughen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostShare, roughen, kRoughen)->Unit(benchmark::kMillisecond)->Iterations(kHostShareRuns);
BENCHMARK_CAPTURE(FilterWork, roughen, kRoughen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OwnWork, roughen, kRoughen)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PreviewCycle, crenellate, kCrenellate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostShare, crenellate, kCrenellate)->Unit(benchmark::kMillisecond)->Iterations(kHostShareRuns);
BENCHMARK_CAPTURE(FilterWork, crenellate, kCrenellate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OwnWork, crenellate, kCrenellate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PreviewCycle, roulette, kRoulette)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HostShare, roulette, kRoulette)->Unit(benchmark::kMillisecond)->Iterations(kHostShareRuns);
BENCHMARK_CAPTURE(FilterWork, roulette, kRoulette)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OwnWork, roulette, kRoulette)->Unit(benchmark::kMillisecond);

}  // namespace
