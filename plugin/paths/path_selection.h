// KPathSelectedList: the selection state of every anchor of one path, and which of its
// Beziers are selected. States: 0 nothing, 1 the anchor, 2 only its incoming handle, 3 only
// its outgoing handle, 4 both handles.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "plugin/paths/karray.h"

class KPathSelectedList {
 public:
  KPathSelectedList() = default;
  // The states of a path's anchors in order. allSelected needs two anchors or more, all in
  // state 1.
  KPathSelectedList(const int32_t* states, int32_t count, bool closed);
  KPathSelectedList(std::initializer_list<int32_t> states, bool closed)
      : KPathSelectedList(states.begin(), static_cast<int32_t>(states.size()), closed) {}
  // As above, for a path list that dropped point-sized Beziers on reading: Bezier k of the
  // list starts at anchor startAnchors[k], so a Bezier is judged by the anchors it joins.
  KPathSelectedList(const int32_t* states, int32_t count, bool closed, KArray<int32_t> startAnchors);
  KPathSelectedList(KPathSelectedList&&) = default;
  KPathSelectedList& operator=(KPathSelectedList&&) = default;
  virtual ~KPathSelectedList() = default;

  bool allSelected() const { return allSelected_; }
  bool isClosed() const { return closed_; }
  int32_t count() const { return states_.count(); }
  // True when Bezier i of the path list is selected: its start anchor has its anchor or
  // outgoing handle selected, and its end anchor (anchor 0 after the last of a closed path)
  // its anchor or incoming handle. Without a map Bezier i starts at anchor i. Throws 1010
  // unless the start anchor is 0 <= a < count (closed) or 0 <= a < count − 1 (open).
  bool isBezierSelected(int32_t i) const;

  // The states, and where each Bezier starts (empty: Bezier i at anchor i).
  const KArray<int32_t>& states() const { return states_; }
  const KArray<int32_t>& startAnchors() const { return startAnchors_; }

 private:
  KArray<int32_t> states_;
  KArray<int32_t> startAnchors_;  // empty: Bezier i starts at anchor i
  bool closed_ = false;
  bool allSelected_ = false;
};
