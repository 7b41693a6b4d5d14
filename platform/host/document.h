// Document: the artwork the host edits. It has layers; each layer's first art is a group that
// holds the layer's path art, backmost first. Art handles are 32-bit ids, never reused within a
// document. Coordinates are document points, y up.
//
// Every change goes through this class and is journalled: undo() takes back everything
// changed since the journal was last begun (the host begins it at the start of every message),
// leaving the content exactly as it was.
//
// Apart from that journal the document keeps the user's undo history: the changes made
// between beginStep and endStep (a filter run of several messages, say) form one step, which
// undoStep takes back and redoStep makes again.
//
// Operations that take a handle throw HostError with kNotFoundErr for a handle the document
// does not hold, kWrongTypeErr for art of the wrong kind, and kBadParameterErr for arguments
// out of range; a throwing operation changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/host/anchor_states.h"
#include "platform/host/path_style.h"
#include "platform/host/shared_value.h"
#include "platform/sdk/types.h"
#include "platform/svg/segment_array.h"

namespace tarquel::host {

enum class ArtKind : uint8_t { group, path };

struct Art {
  ArtKind kind = ArtKind::path;
  bool selected = false;
  // Path art: anchors, one selection state per anchor, closed flag, style, and whether its
  // geometry (anchors or closed flag) was set since it was made or the marks were cleared
  // (clearChangedMarks). The anchors are shared with every copy of the art (and with the file
  // they were read from) until they are set anew, the style with every path drawn alike.
  bool closed = false;
  bool changed = false;
  HostArt parent = 0;  // the group holding it; 0 for a layer's group
  svg::SegmentArray segments;
  AnchorStates states;
  Shared<PathStyle> style;
  // Group art: its members, backmost first, shared with every copy until they change.
  Shared<std::vector<HostArt>> members;

  friend bool operator==(const Art&, const Art&) = default;
};

struct Layer {
  HostLayer id;
  HostArt group;

  friend bool operator==(const Layer&, const Layer&) = default;
};

// The art of a document by handle. Handles are numbered from 1 and never reused, so the table
// is a row per handle ever given out, empty once its art is gone.
class ArtTable {
 public:
  // The art of that handle; null when the document holds none.
  const Art* find(HostArt id) const {
    return id >= 1 && id <= rows_.size() && rows_[id - 1] ? &*rows_[id - 1] : nullptr;
  }
  bool contains(HostArt id) const { return find(id) != nullptr; }
  // The art of that handle; throws std::out_of_range when the document holds none.
  const Art& at(HostArt id) const;
  // How many arts the document holds.
  size_t size() const { return count_; }

  // Each art with its handle, in handle order: for (const auto& [id, art] : table).
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<HostArt, const Art&>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;
    Iterator() = default;
    Iterator(const ArtTable* table, size_t row) : table_(table), row_(row) { skipEmpty(); }
    value_type operator*() const { return {static_cast<HostArt>(row_ + 1), *table_->rows_[row_]}; }
    Iterator& operator++() {
      ++row_;
      skipEmpty();
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.row_ == b.row_; }

   private:
    void skipEmpty() {
      while (row_ < table_->rows_.size() && !table_->rows_[row_]) ++row_;
    }
    const ArtTable* table_ = nullptr;
    size_t row_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, rows_.size()}; }

  // The same handles holding equal art.
  friend bool operator==(const ArtTable& a, const ArtTable& b);

 private:
  friend class Document;
  Art* find(HostArt id) { return const_cast<Art*>(std::as_const(*this).find(id)); }
  // Puts art (none: removes it) at the handle, making its row first when needed.
  void put(HostArt id, std::optional<Art> art);

  std::vector<std::optional<Art>> rows_;  // row id - 1 holds the art of handle id
  size_t count_ = 0;
};

// What undo restores and what two documents are compared by.
struct DocumentContent {
  std::vector<Layer> layers;
  ArtTable art;

  friend bool operator==(const DocumentContent&, const DocumentContent&) = default;
};

class Document {
 public:
  // One layer holding an empty group; the current style is PathStyle's default, the view the
  // rectangle 0, 792, 612, 0 (a letter page).
  Document();

  // A new layer on top of the others, with its empty group; it becomes the current layer.
  // Layers are not journalled.
  HostLayer addLayer();
  // Layer 0 is the current layer.
  HostArt firstArtOfLayer(HostLayer layer) const;

  const DocumentContent& content() const { return content_; }
  // The art of handle art; throws kNotFoundErr.
  const Art& art(HostArt art) const;
  // Every path of the document in paint order (layers bottom to top, members backmost first).
  std::vector<HostArt> paths() const;
  // Every art of the document (layer groups and their members) in the same order.
  std::vector<HostArt> allArt() const;

  // A new empty path inside the group, above everything it holds, with the current style;
  // selected when selected is true.
  HostArt newPath(HostArt group, bool selected);
  // Makes room for count more arts at once, for a document about to be filled.
  void reserve(size_t count);
  // Removes path art from its group.
  void removePath(HostArt path);

  // Path geometry. Counts and indices are those of the path suite: at most kMaxPathSegments
  // anchors; coordinates must be finite; corner is stored as 0 or 1.
  void setSegmentCount(HostArt path, int32_t count);
  void setSegments(HostArt path, int32_t first, std::span<const HostPathSegment> segments);
  // As setSegmentCount and setSegments of all of them together, the records shared, not copied.
  void setSegments(HostArt path, const svg::SegmentArray& segments);
  void setClosed(HostArt path, bool closed);
  // The selection state of one anchor; a state other than kSegmentUnselected selects the path,
  // and unselecting its last selected anchor unselects it.
  void setSegmentState(HostArt path, int32_t index, int16_t state);
  // Selects or unselects the art; every anchor of a path, and every member of a group, follows.
  void setSelected(HostArt art, bool selected);
  void setStyle(HostArt path, const PathStyle& style);

  // Selects every path of the document and nothing else; unselects everything.
  void selectAllPaths();
  void deselectAll();

  // The smallest rectangle holding the curves of the art (the exact extent of each cubic, not
  // its control points); for a group, those of all its members. y up: top >= bottom. All four
  // sides are 0 for art without anchors.
  HostRect bounds(HostArt art) const;

  const PathStyle& currentStyle() const { return *currentStyle_; }
  const HostRect& viewBounds() const { return viewBounds_; }
  void setViewBounds(const HostRect& bounds) { viewBounds_ = bounds; }

  // Every path is marked unchanged (not journalled): the document as opened or saved.
  void clearChangedMarks();

  // Starts a new journal: what was changed so far can no longer be undone.
  void beginJournal();
  // Takes back every change of the journal and empties it.
  void undo();
  // The paths whose geometry (anchor count, anchors or closed flag) was set since the journal
  // began, in the order they were written; a path written again after another appears again.
  // A host learns from it how far a filter run that failed got.
  const std::vector<HostArt>& writtenPaths() const { return written_; }
  // The paths of the document, in paint order, that were selected when the journal began.
  std::vector<HostArt> pathsSelectedWhenJournalBegan() const;

  // The user's undo history. beginStep starts collecting changes into a step (closing one
  // still open first); endStep closes it and, when it changed the content, puts it on the
  // history and forgets the steps undone before (they can no longer be redone). Both are
  // not journalled themselves.
  void beginStep();
  // Whether the closed step changed anything (and went on the history).
  bool endStep();
  bool canUndoStep() const { return !done_.empty(); }
  // The steps on the history.
  size_t historyLength() const { return done_.size(); }
  // Takes back the steps after the first length of the history, the newest first, and
  // forgets them: they cannot be redone. The message journal is emptied. Nothing is taken
  // back when the history is no longer than length.
  void takeBackSteps(size_t length);
  bool canRedoStep() const { return !undone_.empty(); }
  // Takes back the newest step of the history, or makes the newest undone one again; false
  // when there is none. The message journal is emptied: what it held is part of the step.
  bool undoStep();
  bool redoStep();
  // Closes the open step and lets go of the journal and the whole history: nothing done so
  // far can be undone or redone. For a host about to write a result that it keeps.
  void forgetHistory();

 private:
  Art& mutableArt(HostArt id, ArtKind kind);
  bool isPath(HostArt id) const {
    const Art* art = content_.art.find(id);
    return art != nullptr && art->kind == ArtKind::path;
  }
  // Keeps the art's state from before its first change in this journal (and in the open
  // step).
  void touch(HostArt id);
  // Sets the path's selected attribute and every anchor state to match; false when they
  // already did (nothing is journalled then).
  bool selectAllAnchors(HostArt path, bool selected);

  DocumentContent content_;
  size_t currentLayer_ = 0;
  HostArt nextArt_ = 1;
  HostLayer nextLayer_ = 1;
  Shared<PathStyle> currentStyle_;
  HostRect viewBounds_{0, 792, 612, 0};

  // An art as it was at some time; existed is false when it did not exist then.
  struct Kept {
    HostArt id = 0;
    bool existed = false;
    Art art;
  };
  // Whether an art is kept in the journal and in the open step, by handle - 1.
  enum : uint8_t { kInJournal = 1, kInStep = 2 };
  std::vector<uint8_t> kept_;
  // Whether the art is as it was kept.
  bool isAsKept(const Kept& k) const;
  // Gives each art of states the state kept there, and keeps the state it had instead.
  void exchange(std::vector<Kept>& states);

  // Every art changed in this journal, and where its state from before the journal began is
  // kept (but for the art made since it began: the handles from journalFirstNew_ on). An art
  // first changed in the open step during this journal has one state for both, kept in the
  // step's list: a large run keeps each path it changes once. Those lists only grow while
  // the journal lasts (undoing and redoing steps begins a new one first), so the places
  // stay good; endStep moves them as it takes the step's list.
  struct Journalled {
    HostArt id;
    uint32_t at;    // of the list
    uint32_t list;  // kOwnList (journalStates_), kOpenStep (stepBefore_) or a step of done_
  };
  static constexpr uint32_t kOwnList = UINT32_MAX;
  static constexpr uint32_t kOpenStep = UINT32_MAX - 1;
  std::vector<Journalled> journal_;
  std::vector<Kept> journalStates_;
  HostArt journalFirstNew_ = 1;
  const Kept& stateOf(const Journalled& j) const;
  // The paths written in this journal (writtenPaths).
  std::vector<HostArt> written_;
  void noteWritten(HostArt id);
  // A step of the history: every art it changed, as it was before the step while the step is
  // done, as it was after it while the step is undone.
  struct Step {
    std::vector<Kept> arts;
  };
  bool stepOpen_ = false;
  // Of the open step: every art it changed, as it was before, but for the art made since it
  // began (the handles from stepFirstNew_ on).
  std::vector<Kept> stepBefore_;
  HostArt stepFirstNew_ = 1;
  std::vector<Step> done_;        // oldest first
  std::vector<Step> undone_;      // the newest undone last
};

}  // namespace tarquel::host
