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

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "platform/host/path_style.h"
#include "platform/sdk/types.h"

namespace tarquel::host {

enum class ArtKind { group, path };

struct Art {
  ArtKind kind = ArtKind::path;
  HostArt parent = 0;  // the group holding it; 0 for a layer's group
  bool selected = false;
  // Path art: anchors, one selection state per anchor (kSegmentUnselected ..
  // kSegmentHandlesSelected), closed flag, style, and whether its geometry (anchors or closed
  // flag) was set since it was made or the marks were cleared (clearChangedMarks).
  std::vector<HostPathSegment> segments;
  std::vector<int16_t> states;
  bool closed = false;
  PathStyle style;
  bool changed = false;
  // Group art: its members, backmost first.
  std::vector<HostArt> members;

  friend bool operator==(const Art& a, const Art& b);
};

struct Layer {
  HostLayer id;
  HostArt group;

  friend bool operator==(const Layer&, const Layer&) = default;
};

// What undo restores and what two documents are compared by.
struct DocumentContent {
  std::vector<Layer> layers;
  std::map<HostArt, Art> art;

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
  // Removes path art from its group.
  void removePath(HostArt path);

  // Path geometry. Counts and indices are those of the path suite: at most kMaxPathSegments
  // anchors; coordinates must be finite; corner is stored as 0 or 1.
  void setSegmentCount(HostArt path, int32_t count);
  void setSegments(HostArt path, int32_t first, std::span<const HostPathSegment> segments);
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

  const PathStyle& currentStyle() const { return currentStyle_; }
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
  // Whether the path was selected when the journal began. Throws kNotFoundErr for a handle
  // the document holds neither now nor in the journal.
  bool selectedWhenJournalBegan(HostArt path) const;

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

 private:
  Art& mutableArt(HostArt id, ArtKind kind);
  // Keeps the art's state from before its first change in this journal.
  void touch(HostArt id);
  // Sets the path's selected attribute and every anchor state to match; false when they
  // already did (nothing is journalled then).
  bool selectAllAnchors(HostArt path, bool selected);

  DocumentContent content_;
  size_t currentLayer_ = 0;
  HostArt nextArt_ = 1;
  HostLayer nextLayer_ = 1;
  PathStyle currentStyle_;
  HostRect viewBounds_{0, 792, 612, 0};
  using ArtStates = std::map<HostArt, std::optional<Art>>;
  // Puts each art back into the state given (nullopt: it is removed).
  void restore(const ArtStates& states);

  // For every art changed in this journal, its state before (nullopt: it did not exist).
  ArtStates journal_;
  // The paths written in this journal (writtenPaths).
  std::vector<HostArt> written_;
  void noteWritten(HostArt id);
  // A step of the history: every art it changed, as it was before and after.
  struct Step {
    ArtStates before;
    ArtStates after;
  };
  bool stepOpen_ = false;
  ArtStates stepBefore_;      // of the open step
  std::vector<Step> done_;    // oldest first
  std::vector<Step> undone_;  // the newest undone last
};

}  // namespace tarquel::host
