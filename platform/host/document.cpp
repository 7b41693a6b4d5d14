/*
 * Holds a document's art in a table by handle and changes it so that the journal and the user's
 * history can put it back. An editing operation checks its arguments, calls touch to keep the
 * art's earlier state, then writes the new one. touch files that state under the open step, the
 * journal or both, sharing one record where it can. undo copies the journal's states back, while
 * undoStep and redoStep swap a step's states with the content. Those two begin a new journal
 * before they swap, because journal entries may point into the lists of the history.
 */
#include "platform/host/document.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/host/curve_bounds.h"
#include "platform/host/host_error.h"
#include "platform/sdk/path_suite.h"

namespace tarquel::host {
namespace {

bool finite(const HostPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

std::string name(HostArt id) { return "art " + std::to_string(id); }

// Throws kBadParameterErr for a record with a coordinate that is not finite.
void checkFinite(HostArt id, std::span<const HostPathSegment> segments) {
  for (const HostPathSegment& s : segments) {
    if (!finite(s.p) || !finite(s.in) || !finite(s.out))
      throw HostError(kBadParameterErr, "a coordinate for " + name(id) + " is not a finite number");
  }
}

// The records with each corner flag stored as 0 or 1: as given when they already are, else in
// normalised, which then holds them.
std::span<const HostPathSegment> withCornerFlags(std::span<const HostPathSegment> segments,
                                                 std::vector<HostPathSegment>& normalised) {
  // An empty span passes this test too, so normalised is left empty exactly when the records are
  // returned as given; the setSegments that takes a whole array relies on that. Otherwise the
  // result is a view of normalised, which must outlive it. Flags 0, 1, 7 become 0, 1, 1.
  if (std::all_of(segments.begin(), segments.end(), [](const HostPathSegment& s) { return s.corner == 0 || s.corner == 1; }))
    return segments;
  normalised.assign(segments.begin(), segments.end());
  for (HostPathSegment& s : normalised) s.corner = s.corner != 0 ? 1 : 0;
  return normalised;
}

}  // namespace

const Art& ArtTable::at(HostArt id) const {
  const Art* art = find(id);
  if (art == nullptr) throw std::out_of_range(name(id) + " is not in the document");
  return *art;
}

// The handle must be at least 1, as its row is id - 1. Putting handle 5 into a table of 3 rows
// makes 5 rows, with row 3 left empty. Growing may move the rows, so pointers to art taken before
// the call may no longer hold.
void ArtTable::put(HostArt id, std::optional<Art> art) {
  if (id > rows_.size()) rows_.resize(id);
  std::optional<Art>& row = rows_[id - 1];
  // Replacing art takes one off the count and adds one back, so size() changes just when a row
  // goes from empty to filled or the reverse.
  if (row) --count_;
  if (art) ++count_;
  row = std::move(art);
}

bool operator==(const ArtTable& a, const ArtTable& b) {
  if (a.size() != b.size()) return false;
  // Tables of different length can still be equal: rows past the shorter one's end are found as
  // null, which matches an empty row in the longer one.
  const size_t rows = std::max(a.rows_.size(), b.rows_.size());
  for (size_t row = 0; row < rows; ++row) {
    const Art* x = a.find(static_cast<HostArt>(row + 1));
    const Art* y = b.find(static_cast<HostArt>(row + 1));
    if ((x == nullptr) != (y == nullptr) || (x != nullptr && !(*x == *y))) return false;
  }
  return true;
}

Document::Document() { addLayer(); }

HostLayer Document::addLayer() {
  const HostArt group = nextArt_++;
  Art art;
  art.kind = ArtKind::group;
  content_.art.put(group, std::move(art));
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
  const Art* found = content_.art.find(id);
  if (found == nullptr) throw HostError(kNotFoundErr, name(id) + " is not in the document");
  return *found;
}

std::vector<HostArt> Document::allArt() const {
  std::vector<HostArt> result;
  result.reserve(content_.art.size());
  for (const Layer& layer : content_.layers) {
    result.push_back(layer.group);
    const std::vector<HostArt>& members = *art(layer.group).members;
    result.insert(result.end(), members.begin(), members.end());
  }
  return result;
}

std::vector<HostArt> Document::paths() const {
  std::vector<HostArt> result;
  result.reserve(content_.art.size());
  for (const Layer& layer : content_.layers) {
    const std::vector<HostArt>& members = *art(layer.group).members;
    result.insert(result.end(), members.begin(), members.end());
  }
  return result;
}

// Checks the handle and kind but keeps no state: callers must call touch before they write through
// the reference. touch adds no rows to the table, so the reference stays good across it.
Art& Document::mutableArt(HostArt id, ArtKind kind) {
  Art* found = content_.art.find(id);
  if (found == nullptr) throw HostError(kNotFoundErr, name(id) + " is not in the document");
  if (found->kind != kind)
    throw HostError(kWrongTypeErr,
                    name(id) + (kind == ArtKind::path ? " is not a path" : " is not a group"));
  return *found;
}

void Document::touch(HostArt id) {
  // Grows to cover all handles given out so far. newPath advances nextArt_ before it calls touch,
  // so the new handle is covered as well.
  if (kept_.size() < id) kept_.resize(nextArt_ - 1);
  uint8_t& mark = kept_[id - 1];
  // A path made since the journal or the step began needs no entry: it was not there before.
  // (A group is a layer's, which is not journalled, but its members are.)
  const Art* now = content_.art.find(id);
  // A handle without art counts as a path, because newPath touches its handle before the art is
  // put there.
  const bool path = now == nullptr || now->kind == ArtKind::path;
  const bool inJournal = (path && id >= journalFirstNew_) || (mark & kInJournal) != 0;
  // With no step open there is nothing to keep for one, so this counts as done.
  const bool inStep = !stepOpen_ || (path && id >= stepFirstNew_) || (mark & kInStep) != 0;
  if (inJournal && inStep) return;
  Kept before{id, now != nullptr, now != nullptr ? *now : Art{}};
  // The state goes into the step's list, and a journal that lacks it just points there. If the
  // journal already has the art, its own earlier state stands and the step gets this later one.
  if (!inStep) {
    stepBefore_.push_back(std::move(before));
    mark |= kInStep;
    if (!inJournal) {
      journal_.push_back({id, static_cast<uint32_t>(stepBefore_.size() - 1), kOpenStep});
      mark |= kInJournal;
    }
    return;
  }
  // Reached with no step open, or when the step kept the art during an earlier journal. The step's
  // state is then older than this journal, so the journal needs a separate one.
  journalStates_.push_back(std::move(before));
  journal_.push_back({id, static_cast<uint32_t>(journalStates_.size() - 1), kOwnList});
  mark |= kInJournal;
}

const Document::Kept& Document::stateOf(const Journalled& j) const {
  if (j.list == kOwnList) return journalStates_[j.at];
  if (j.list == kOpenStep) return stepBefore_[j.at];
  return done_[j.list].arts[j.at];
}

bool Document::isAsKept(const Kept& k) const {
  const Art* now = content_.art.find(k.id);
  return now == nullptr ? !k.existed : k.existed && *now == k.art;
}

// Swapping lets one list serve both ways: after an undo it holds what redo needs. The art moved
// out of a row is replaced by put at once. An art that did not exist is kept as such, so swapping
// back removes it again.
void Document::exchange(std::vector<Kept>& states) {
  for (Kept& k : states) {
    Art* now = content_.art.find(k.id);
    Kept was{k.id, now != nullptr, now != nullptr ? std::move(*now) : Art{}};
    content_.art.put(k.id, k.existed ? std::optional<Art>(std::move(k.art)) : std::nullopt);
    k = std::move(was);
  }
}

HostArt Document::newPath(HostArt groupId, bool selected) {
  // Called for its checks, before a handle is used up.
  mutableArt(groupId, ArtKind::group);
  const HostArt id = nextArt_++;
  touch(groupId);
  touch(id);
  Art path;
  path.parent = groupId;
  path.selected = selected;
  path.style = currentStyle_;
  content_.art.put(id, std::move(path));
  // The group is looked up again because put may have moved the rows.
  content_.art.find(groupId)->members.edit().push_back(id);
  return id;
}

void Document::reserve(size_t count) {
  content_.art.rows_.reserve(content_.art.rows_.size() + count);
  kept_.reserve(content_.art.rows_.size() + count);
}

void Document::removePath(HostArt id) {
  // The parent is copied out first, since the path's row is emptied below. A layer's group is
  // refused here as the wrong kind.
  const HostArt groupId = mutableArt(id, ArtKind::path).parent;
  touch(groupId);
  touch(id);
  std::erase(content_.art.find(groupId)->members.edit(), id);
  content_.art.put(id, std::nullopt);
}

void Document::setSegmentCount(HostArt id, int32_t count) {
  Art& path = mutableArt(id, ArtKind::path);
  if (count < 0 || count > kMaxPathSegments)
    throw HostError(kBadParameterErr, "anchor count " + std::to_string(count) + " for " + name(id) +
                                          " is outside 0 to " + std::to_string(kMaxPathSegments));
  // Setting the count a path already has keeps its anchors and their selection, but still marks it
  // changed and written. The resized array is built before touch, so a failure there leaves the
  // document as it was.
  const bool same = static_cast<size_t>(count) == path.segments.size();
  svg::SegmentArray resized = same ? svg::SegmentArray() : path.segments.resized(static_cast<size_t>(count));
  touch(id);
  noteWritten(id);
  path.changed = true;
  if (same) return;
  path.segments = std::move(resized);
  // A new count resets the individual anchor states: a selected path going from 4 anchors to 6
  // ends with all 6 selected.
  path.states = AnchorStates(static_cast<size_t>(count), path.selected ? kSegmentAnchorSelected : kSegmentUnselected);
}

void Document::setSegments(HostArt id, int32_t first, std::span<const HostPathSegment> segments) {
  Art& path = mutableArt(id, ArtKind::path);
  // The sign is tested before the cast, which would turn a negative first into a huge number. On a
  // path of 4 anchors, 2 records fit at first 2, but at first 3 they would end at 5 and are
  // refused.
  if (first < 0 || static_cast<size_t>(first) + segments.size() > path.segments.size())
    throw HostError(kBadParameterErr, "anchors " + std::to_string(first) + " to " +
                                          std::to_string(first + segments.size()) +
                                          " are beyond the " +
                                          std::to_string(path.segments.size()) + " of " + name(id));
  checkFinite(id, segments);
  std::vector<HostPathSegment> normalised;
  const std::span<const HostPathSegment> records = withCornerFlags(segments, normalised);
  touch(id);
  noteWritten(id);
  path.segments.replace(static_cast<size_t>(first), records);
  path.changed = true;
}

void Document::setSegments(HostArt id, const svg::SegmentArray& segments) {
  Art& path = mutableArt(id, ArtKind::path);
  if (segments.size() > static_cast<size_t>(kMaxPathSegments))
    throw HostError(kBadParameterErr, "anchor count " + std::to_string(segments.size()) + " for " + name(id) +
                                          " is outside 0 to " + std::to_string(kMaxPathSegments));
  checkFinite(id, segments);
  std::vector<HostPathSegment> normalised;
  const std::span<const HostPathSegment> records = withCornerFlags(segments, normalised);
  // When no flag had to be rewritten the caller's array is taken as it is, which keeps its records
  // shared; otherwise a new array is made from the normalised ones.
  const svg::SegmentArray stored = normalised.empty() ? segments : svg::SegmentArray(records);
  touch(id);
  noteWritten(id);
  // Anchor states survive when the count stays the same, and must be compared before the segments
  // are replaced.
  if (stored.size() != path.segments.size())
    path.states = AnchorStates(stored.size(), path.selected ? kSegmentAnchorSelected : kSegmentUnselected);
  path.segments = stored;
  path.changed = true;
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
  path.states.set(static_cast<size_t>(index), state);
  // Derived from the anchors after the change, so the path's flag follows its last selected
  // anchor. Selection is not geometry, so the path is not noted as written.
  path.selected = !path.states.all(kSegmentUnselected);
}

bool Document::selectAllAnchors(HostArt id, bool selected) {
  const int16_t state = selected ? kSegmentAnchorSelected : kSegmentUnselected;
  const Art& path = art(id);
  // Both tests are needed: a path with one of 3 anchors selected already has its flag set, yet its
  // other two states must change.
  if (path.selected == selected && path.states.all(state)) return false;
  touch(id);
  Art& target = *content_.art.find(id);
  target.selected = selected;
  target.states = AnchorStates(target.states.size(), state);
  return true;
}

void Document::setSelected(HostArt id, bool selected) {
  if (art(id).kind == ArtKind::path) {
    selectAllAnchors(id, selected);
    return;
  }
  if (art(id).selected != selected) {
    touch(id);
    content_.art.find(id)->selected = selected;
  }
  // The group's list can be walked in place, as selecting changes neither membership nor the
  // table's rows.
  for (HostArt member : *art(id).members) selectAllAnchors(member, selected);
}

void Document::selectAllPaths() {
  for (const Layer& layer : content_.layers) {
    if (art(layer.group).selected) {
      touch(layer.group);
      content_.art.find(layer.group)->selected = false;
    }
    for (HostArt member : *art(layer.group).members) selectAllAnchors(member, true);
  }
}

void Document::deselectAll() {
  for (const Layer& layer : content_.layers) setSelected(layer.group, false);
}

void Document::setStyle(HostArt id, const PathStyle& style) {
  Art& path = mutableArt(id, ArtKind::path);
  touch(id);
  // A style equal to the current one shares its value instead of holding a separate equal copy.
  path.style = style == *currentStyle_ ? currentStyle_ : Shared<PathStyle>(style);
}

HostRect Document::bounds(HostArt id) const {
  const Art& target = art(id);
  CurveBounds extent;
  const auto addPath = [&](const Art& path) {
    const svg::SegmentArray& s = path.segments;
    if (s.empty()) return;
    extent.add(s[0].p);
    // A path of 4 anchors has 3 curves when open and 4 when closed, the last running from s[3]
    // back to s[0]. The early return for no anchors keeps the subtraction from wrapping. An open
    // path of one anchor has no curves, so its point is added beforehand.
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
    for (HostArt member : *target.members) addPath(art(member));
  }
  return extent.rect();
}

void Document::clearChangedMarks() {
  for (std::optional<Art>& row : content_.art.rows_) {
    if (row) row->changed = false;
  }
}

void Document::beginJournal() {
  // The marks are cleared through the list, so this comes before the list is dropped. Marks of the
  // open step stay, as its states outlast the journal.
  for (const Journalled& j : journal_) kept_[j.id - 1] &= static_cast<uint8_t>(~kInJournal);
  std::vector<Journalled>().swap(journal_);
  std::vector<Kept>().swap(journalStates_);
  journalFirstNew_ = nextArt_;
  written_.clear();
}

void Document::undo() {
  for (const Journalled& j : journal_) {
    const Kept& k = stateOf(j);
    // Copied, not moved, because the state may lie in a step's list that still needs it.
    content_.art.put(j.id, k.existed ? std::optional<Art>(k.art) : std::nullopt);
  }
  // New paths go; a new layer's group stays, as layers are not journalled.
  for (HostArt id = journalFirstNew_; id < nextArt_; ++id) {
    if (isPath(id)) content_.art.put(id, std::nullopt);
  }
  beginJournal();
}

void Document::noteWritten(HostArt id) {
  // Just repeats in a row are folded: writing 3, 3, 5, 3 leaves 3, 5, 3.
  if (written_.empty() || written_.back() != id) written_.push_back(id);
}

std::vector<HostArt> Document::pathsSelectedWhenJournalBegan() const {
  std::unordered_map<HostArt, const Art*> before;
  for (const Journalled& j : journal_) {
    const Kept& k = stateOf(j);
    before.emplace(j.id, k.existed ? &k.art : nullptr);
  }
  std::vector<HostArt> selected;
  for (const HostArt id : paths()) {
    if (id >= journalFirstNew_) continue;  // made since
    const auto kept = before.find(id);
    // A path without a journal entry has not changed since, so its present state is also its
    // earlier one.
    const Art* then = kept == before.end() ? &art(id) : kept->second;
    if (then != nullptr && then->selected) selected.push_back(id);
  }
  return selected;
}

void Document::beginStep() {
  // Closing the old step first empties stepBefore_ and its marks, so the new one starts with none.
  endStep();
  stepOpen_ = true;
  stepFirstNew_ = nextArt_;
}

bool Document::endStep() {
  if (!stepOpen_) return false;
  stepOpen_ = false;
  // Art that is back as it was (a preview undone) is no part of the step, and the journal
  // keeps the state it kept there itself. The list becomes the step's in place, the journal's
  // places in it (in the list's order) moved along.
  auto entry = journal_.begin();
  const auto nextInStep = [&] {
    while (entry != journal_.end() && entry->list != kOpenStep) ++entry;
  };
  nextInStep();
  // Records still needed are packed to the front. Say the journal points at records 0, 1 and 2 and
  // art 1 is back as it was: record 1 moves to journalStates_, record 2 moves to place 1, and its
  // journal entry now says 1.
  size_t kept = 0;
  for (size_t i = 0; i < stepBefore_.size(); ++i) {
    Kept& k = stepBefore_[i];
    kept_[k.id - 1] &= static_cast<uint8_t>(~kInStep);
    const bool journalled = entry != journal_.end() && entry->at == i;
    if (isAsKept(k)) {
      if (journalled) {
        journalStates_.push_back(std::move(k));
        *entry = {entry->id, static_cast<uint32_t>(journalStates_.size() - 1), kOwnList};
      }
    } else {
      if (journalled) entry->at = static_cast<uint32_t>(kept);
      if (kept != i) stepBefore_[kept] = std::move(k);
      ++kept;
    }
    if (journalled) {
      ++entry;
      nextInStep();
    }
  }
  stepBefore_.erase(stepBefore_.begin() + static_cast<std::ptrdiff_t>(kept), stepBefore_.end());
  // Paths made during the step and still present join it as not existing before, so undoing the
  // step removes them and keeps them for redo.
  for (HostArt id = stepFirstNew_; id < nextArt_; ++id) {
    if (isPath(id)) stepBefore_.push_back({id, false, {}});
  }
  Step step{std::exchange(stepBefore_, {})};
  // A step without changes returns here, before undone_ is cleared, so steps undone earlier can
  // still be redone.
  if (step.arts.empty()) return false;  // every state the journal kept there is its own now
  for (Journalled& j : journal_) {
    // The size of done_ is the index this step is about to get, so this must run before the push.
    if (j.list == kOpenStep) j.list = static_cast<uint32_t>(done_.size());
  }
  done_.push_back(std::move(step));
  undone_.clear();
  return true;
}

void Document::forgetHistory() {
  endStep();
  beginJournal();
  std::vector<Step>().swap(done_);
  std::vector<Step>().swap(undone_);
}

bool Document::undoStep() {
  endStep();
  if (done_.empty()) return false;
  // Must come before exchange, which overwrites states that journal entries may point to.
  beginJournal();
  exchange(done_.back().arts);
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  return true;
}

void Document::takeBackSteps(size_t length) {
  endStep();
  beginJournal();
  // The newest goes first, because a step's states fit the content as that step left it. With 5
  // steps and length 2, steps 5, 4 and 3 are taken back in that order.
  while (done_.size() > length) {
    exchange(done_.back().arts);
    done_.pop_back();
  }
}

bool Document::redoStep() {
  endStep();
  if (undone_.empty()) return false;
  beginJournal();
  exchange(undone_.back().arts);
  // Its list now holds the states from before the step again, ready for another undoStep.
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  return true;
}

}  // namespace tarquel::host
