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
  KPathSelectedList(KPathSelectedList&&) = default;
  KPathSelectedList& operator=(KPathSelectedList&&) = default;
  virtual ~KPathSelectedList() = default;

  bool allSelected() const { return allSelected_; }
  bool isClosed() const { return closed_; }
  int32_t count() const { return states_.count(); }
  // True when the Bezier from anchor i to the next (anchor 0 after the last of a closed path)
  // is selected: anchor i has its anchor or outgoing handle selected, and the next anchor
  // its anchor or incoming handle. Throws 1010 unless 0 <= i < count (closed) or
  // 0 <= i < count − 1 (open).
  bool isBezierSelected(int32_t i) const;

 private:
  KArray<int32_t> states_;
  bool closed_ = false;
  bool allSelected_ = false;
};
