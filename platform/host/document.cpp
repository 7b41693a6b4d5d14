#include "platform/host/document.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/curve_bounds.h"
#include "platform/host/host_error.h"
#include "platform/sdk/path_suite.h"

namespace tarquel::host {
namespace {

bool sameSegment(const HostPathSegment& a, const HostPathSegment& b) {
  return a.p.x == b.p.x && a.p.y == b.p.y && a.in.x == b.in.x && a.in.y == b.in.y &&
         a.out.x == b.out.x && a.out.y == b.out.y && a.corner == b.corner;
}

bool finite(const HostPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string name(HostArt id) { return "art " + std::to_string(id); }

}  // namespace

bool operator==(const Art& a, const Art& b) {
  return a.kind == b.kind && a.parent == b.parent && a.selected == b.selected &&
         std::equal(a.segments.begin(), a.segments.end(), b.segments.begin(), b.segments.end(),
                    sameSegment) &&
         a.states == b.states && a.closed == b.closed && a.style == b.style &&
         a.changed == b.changed && a.members == b.members;
}

Document::Document() { addLayer(); }

HostLayer Document::addLayer() {
  const HostArt group = nextArt_++;
  Art art;
  art.kind = ArtKind::group;
  content_.art.emplace(group, std::move(art));
  content_.layers.push_back({nextLayer_++, group});
  currentLayer_ = content_.layers.size() - 1;
  return content_.layers.back().id;
}

HostArt Document::firstArtOfLayer(HostLayer layer) const {
  if (layer == 0) return content_.layers[currentLayer_].group;
  for (const Layer& l : content_.layers) {
    if (l.id == layer) return l.group;
  }
  throw HostError(kNotFoundErr, "layer " + std::to_string(layer) + " is not in the document");
}

const Art& Document::art(HostArt id) const {
  const auto it = content_.art.find(id);
  if (it == content_.art.end()) throw HostError(kNotFoundErr, name(id) + " is not in the document");
  return it->second;
}

std::vector<HostArt> Document::allArt() const {
  std::vector<HostArt> result;
  for (const Layer& layer : content_.layers) {
    result.push_back(layer.group);
    const Art& group = art(layer.group);
    result.insert(result.end(), group.members.begin(), group.members.end());
  }
  return result;
}

std::vector<HostArt> Document::paths() const {
  std::vector<HostArt> result;
  for (const Layer& layer : content_.layers) {
    const Art& group = art(layer.group);
    result.insert(result.end(), group.members.begin(), group.members.end());
  }
  return result;
}

Art& Document::mutableArt(HostArt id, ArtKind kind) {
  const auto it = content_.art.find(id);
  if (it == content_.art.end()) throw HostError(kNotFoundErr, name(id) + " is not in the document");
  if (it->second.kind != kind)
    throw HostError(kWrongTypeErr,
                    name(id) + (kind == ArtKind::path ? " is not a path" : " is not a group"));
  return it->second;
}

void Document::touch(HostArt id) {
  const bool inJournal = journal_.contains(id);
  const bool inStep = !stepOpen_ || stepBefore_.contains(id);
  if (inJournal && inStep) return;
  const auto it = content_.art.find(id);
  const std::optional<Art> before = it == content_.art.end() ? std::nullopt : std::optional<Art>(it->second);
  if (!inJournal) journal_.emplace(id, before);
  if (!inStep) stepBefore_.emplace(id, before);
}

HostArt Document::newPath(HostArt groupId, bool selected) {
  mutableArt(groupId, ArtKind::group);
  const HostArt id = nextArt_++;
  touch(groupId);
  touch(id);
  Art path;
  path.parent = groupId;
  path.selected = selected;
  path.style = currentStyle_;
  content_.art.emplace(id, std::move(path));
  content_.art.at(groupId).members.push_back(id);
  return id;
}

void Document::removePath(HostArt id) {
  const HostArt groupId = mutableArt(id, ArtKind::path).parent;
  touch(groupId);
  touch(id);
  std::erase(content_.art.at(groupId).members, id);
  content_.art.erase(id);
}

void Document::setSegmentCount(HostArt id, int32_t count) {
  Art& path = mutableArt(id, ArtKind::path);
  if (count < 0 || count > kMaxPathSegments)
    throw HostError(kBadParameterErr, "anchor count " + std::to_string(count) + " for " + name(id) +
                                          " is outside 0 to " + std::to_string(kMaxPathSegments));
  touch(id);
  noteWritten(id);
  path.changed = true;
  if (static_cast<size_t>(count) == path.segments.size()) return;
  path.segments.resize(count, HostPathSegment{});
  path.states.assign(count, path.selected ? kSegmentAnchorSelected : kSegmentUnselected);
}

void Document::setSegments(HostArt id, int32_t first, std::span<const HostPathSegment> segments) {
  Art& path = mutableArt(id, ArtKind::path);
  if (first < 0 || static_cast<size_t>(first) + segments.size() > path.segments.size())
    throw HostError(kBadParameterErr, "anchors " + std::to_string(first) + " to " +
                                          std::to_string(first + segments.size()) +
                                          " are beyond the " +
                                          std::to_string(path.segments.size()) + " of " + name(id));
  for (const HostPathSegment& s : segments) {
    if (!finite(s.p) || !finite(s.in) || !finite(s.out))
      throw HostError(kBadParameterErr, "a coordinate for " + name(id) + " is not a finite number");
  }
  touch(id);
  noteWritten(id);
  path.changed = true;
  for (size_t i = 0; i < segments.size(); ++i) {
    HostPathSegment s = segments[i];
    s.corner = s.corner != 0 ? 1 : 0;
    path.segments[first + i] = s;
  }
}

void Document::setClosed(HostArt id, bool closed) {
  Art& path = mutableArt(id, ArtKind::path);
  touch(id);
  noteWritten(id);
  path.changed = true;
  path.closed = closed;
}

void Document::setSegmentState(HostArt id, int32_t index, int16_t state) {
  Art& path = mutableArt(id, ArtKind::path);
  if (index < 0 || static_cast<size_t>(index) >= path.states.size())
    throw HostError(kBadParameterErr, "anchor " + std::to_string(index) + " is beyond the " +
                                          std::to_string(path.states.size()) + " of " + name(id));
  if (state < kSegmentUnselected || state > kSegmentHandlesSelected)
    throw HostError(kBadParameterErr, "selection state " + std::to_string(state) + " is outside 0 to 4");
  touch(id);
  path.states[index] = state;
  path.selected = std::any_of(path.states.begin(), path.states.end(),
                              [](int16_t s) { return s != kSegmentUnselected; });
}

bool Document::selectAllAnchors(HostArt id, bool selected) {
  const int16_t state = selected ? kSegmentAnchorSelected : kSegmentUnselected;
  const Art& path = art(id);
  if (path.selected == selected &&
      std::all_of(path.states.begin(), path.states.end(), [&](int16_t s) { return s == state; }))
    return false;
  touch(id);
  Art& target = content_.art.at(id);
  target.selected = selected;
  std::fill(target.states.begin(), target.states.end(), state);
  return true;
}

void Document::setSelected(HostArt id, bool selected) {
  if (art(id).kind == ArtKind::path) {
    selectAllAnchors(id, selected);
    return;
  }
  if (art(id).selected != selected) {
    touch(id);
    content_.art.at(id).selected = selected;
  }
  for (HostArt member : art(id).members) selectAllAnchors(member, selected);
}

void Document::selectAllPaths() {
  for (const Layer& layer : content_.layers) {
    if (art(layer.group).selected) {
      touch(layer.group);
      content_.art.at(layer.group).selected = false;
    }
    for (HostArt member : art(layer.group).members) selectAllAnchors(member, true);
  }
}

void Document::deselectAll() {
  for (const Layer& layer : content_.layers) setSelected(layer.group, false);
}

void Document::setStyle(HostArt id, const PathStyle& style) {
  Art& path = mutableArt(id, ArtKind::path);
  touch(id);
  path.style = style;
}

HostRect Document::bounds(HostArt id) const {
  const Art& target = art(id);
  CurveBounds extent;
  const auto addPath = [&](const Art& path) {
    const std::vector<HostPathSegment>& s = path.segments;
    if (s.empty()) return;
    extent.add(s[0].p);
    const size_t curves = path.closed ? s.size() : s.size() - 1;
    for (size_t i = 0; i < curves; ++i) {
      const HostPathSegment& a = s[i];
      const HostPathSegment& b = s[(i + 1) % s.size()];
      extent.addCubic(a.p, a.out, b.in, b.p);
    }
  };
  if (target.kind == ArtKind::path) {
    addPath(target);
  } else {
    for (HostArt member : target.members) addPath(art(member));
  }
  return extent.rect();
}

void Document::clearChangedMarks() {
  for (auto& [id, art] : content_.art) art.changed = false;
}

void Document::restore(const ArtStates& states) {
  for (const auto& [id, state] : states) {
    if (state) {
      content_.art.insert_or_assign(id, *state);
    } else {
      content_.art.erase(id);
    }
  }
}

void Document::beginJournal() {
  journal_.clear();
  written_.clear();
}

void Document::undo() {
  restore(journal_);
  beginJournal();
}

void Document::noteWritten(HostArt id) {
  if (written_.empty() || written_.back() != id) written_.push_back(id);
}

bool Document::selectedWhenJournalBegan(HostArt id) const {
  const auto journalled = journal_.find(id);
  if (journalled == journal_.end()) return art(id).selected;
  return journalled->second && journalled->second->selected;
}

void Document::beginStep() {
  endStep();
  stepOpen_ = true;
}

bool Document::endStep() {
  if (!stepOpen_) return false;
  stepOpen_ = false;
  Step step;
  for (auto& [id, before] : stepBefore_) {
    const auto it = content_.art.find(id);
    std::optional<Art> after = it == content_.art.end() ? std::nullopt : std::optional<Art>(it->second);
    // Art that is back as it was (a preview undone) is no part of the step.
    if (after == before) continue;
    step.after.emplace(id, std::move(after));
    step.before.emplace(id, std::move(before));
  }
  stepBefore_.clear();
  if (step.before.empty()) return false;
  done_.push_back(std::move(step));
  undone_.clear();
  return true;
}

bool Document::undoStep() {
  endStep();
  if (done_.empty()) return false;
  restore(done_.back().before);
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  beginJournal();
  return true;
}

void Document::takeBackSteps(size_t length) {
  endStep();
  while (done_.size() > length) {
    restore(done_.back().before);
    done_.pop_back();
  }
  beginJournal();
}

bool Document::redoStep() {
  endStep();
  if (undone_.empty()) return false;
  restore(undone_.back().after);
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  beginJournal();
  return true;
}

}  // namespace tarquel::host
