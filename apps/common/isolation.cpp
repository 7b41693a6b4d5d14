#include "apps/common/isolation.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "apps/common/play_outcome.h"

namespace tarquel::cli {
namespace {

// The selected paths as a run began, each with its anchors' selection states.
using Selection = std::vector<std::pair<HostArt, host::AnchorStates>>;

Selection selectionOf(const host::Document& document) {
  Selection selection;
  for (const HostArt path : document.paths()) {
    const host::Art& art = document.art(path);
    if (art.selected) selection.emplace_back(path, art.states);
  }
  return selection;
}

// Selects the paths of the selection whose shapes keep(shape) takes as they were selected.
template <typename Keep>
void reselect(host::Document& document, const Drawing& drawing, const Selection& selection, Keep keep) {
  for (const auto& [path, states] : selection) {
    const std::optional<size_t> shape = drawing.shapeOf(path);
    if (!shape || !keep(*shape)) continue;
    if (states.size() == 0) document.setSelected(path, true);
    for (size_t i = 0; i < states.size(); ++i) document.setSegmentState(path, static_cast<int32_t>(i), states[i]);
  }
}

// Selects only the paths of the selection whose shapes keep(shape) takes, as they were.
template <typename Keep>
void select(host::Document& document, const Drawing& drawing, const Selection& selection, Keep keep) {
  document.deselectAll();
  reselect(document, drawing, selection, keep);
}

// The shapes, in order, of the paths the last message found selected after the last of them
// it wrote: a run stops at the path that fails, so that path's shape is among them, and the
// first of them that fails alone is the one. A filter passes over some paths without writing
// them (those before the last one written): a path of fewer than two anchors, which no filter
// writes, is no candidate; the shape of Crenellate's "Selected path" is one that succeeds alone.
std::vector<size_t> whereTheRunStopped(const host::Document& document, const Drawing& drawing) {
  const std::vector<HostArt>& written = document.writtenPaths();
  const std::unordered_set<HostArt> wrote(written.begin(), written.end());
  const std::vector<HostArt> selected = document.pathsSelectedWhenJournalBegan();
  const auto lastWritten = std::find_if(selected.rbegin(), selected.rend(), [&](HostArt p) { return wrote.contains(p); });
  std::vector<size_t> shapes;
  std::unordered_set<size_t> seen;
  for (auto it = lastWritten.base(); it != selected.end(); ++it) {
    const std::optional<size_t> shape = drawing.shapeOf(*it);
    if (shape && document.art(*it).segments.size() >= 2 && seen.insert(*shape).second) shapes.push_back(*shape);
  }
  return shapes;
}

}  // namespace

IsolatedRun runIsolated(host::Host& host, const Drawing& drawing, const std::function<PlayOutcome()>& play,
                        const std::function<PlayOutcome()>& again) {
  host::Document& document = host.document();
  IsolatedRun run;
  const size_t history = document.historyLength();
  run.first = play();
  run.succeeded = run.first.succeeded();
  // Taking the run back gives the selection back too: what a run that succeeds needs nothing of
  // is learnt only then.
  Selection selection;
  std::set<size_t> left;
  while (!run.succeeded) {
    const std::vector<size_t> candidates = whereTheRunStopped(document, drawing);
    document.takeBackSteps(history);
    if (run.shapes.empty()) {
      run.shapes = drawing.selectedShapes(document);
      selection = selectionOf(document);
    }
    std::optional<LeftShape> failed;
    for (const size_t shape : candidates) {
      if (left.contains(shape)) continue;
      select(document, drawing, selection, [&](size_t s) { return s == shape; });
      const PlayOutcome alone = again();
      document.takeBackSteps(history);
      if (!alone.succeeded()) {
        failed = LeftShape{shape, failureText(alone)};
        break;
      }
    }
    if (failed) {
      left.insert(failed->shape);
      run.left.push_back(*failed);
    }
    // No shape that fails alone (the failure was the run's), or none left to run on: the
    // document and its selection as they were.
    if (!failed || left.size() == run.shapes.size()) {
      select(document, drawing, selection, [](size_t) { return true; });
      break;
    }
    select(document, drawing, selection, [&](size_t s) { return !left.contains(s); });
    run.succeeded = again().succeeded();
    // The shapes left are selected as they were, as if the run had passed them over.
    if (run.succeeded) reselect(document, drawing, selection, [&](size_t s) { return left.contains(s); });
  }
  std::sort(run.left.begin(), run.left.end(), [](const LeftShape& a, const LeftShape& b) { return a.shape < b.shape; });
  return run;
}

std::string leftText(const Drawing& drawing, const std::vector<LeftShape>& left, bool failed) {
  std::vector<std::pair<std::string, std::vector<std::string>>> byReason;
  for (const LeftShape& l : left) {
    auto it = std::find_if(byReason.begin(), byReason.end(), [&](const auto& r) { return r.first == l.why; });
    if (it == byReason.end()) it = byReason.insert(byReason.end(), {l.why, {}});
    it->second.push_back(drawing.shapeName(l.shape));
  }
  std::string text = "left ";
  for (size_t r = 0; r < byReason.size(); ++r) {
    const auto& [why, names] = byReason[r];
    if (r > 0) text += "; ";
    // Ten at most by name: a sentence, not a list.
    const size_t named = names.size() > 10 ? 9 : names.size();
    for (size_t i = 0; i < named; ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    if (named < names.size()) text += " and " + std::to_string(names.size() - named) + " more";
    const std::string state = !failed ? " unchanged: " : left.size() == 1 ? " as it was: " : " as they were: ";
    text += (r == 0 ? state : ": ") + why;
    while (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace tarquel::cli
