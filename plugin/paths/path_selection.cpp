/*
 * Copies the states of a path's anchors and judges each Bezier by the two anchors it joins.
 */
#include "plugin/paths/path_selection.h"

#include <utility>

KPathSelectedList::KPathSelectedList(const int32_t* states, int32_t count, bool closed) {
  // With fewer than two anchors the list stays empty and open, even when closed is true.
  if (count < 2) return;
  closed_ = closed;
  allSelected_ = true;
  states_.reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    if (states[i] != 1) allSelected_ = false;
    states_.append(states[i]);
  }
}

KPathSelectedList::KPathSelectedList(const int32_t* states, int32_t count, bool closed,
                                     KArray<int32_t> startAnchors)
    : KPathSelectedList(states, count, closed) {
  startAnchors_ = std::move(startAnchors);
}

bool KPathSelectedList::isBezierSelected(int32_t bezier) const {
  const int32_t i = startAnchors_.count() == 0 ? bezier : startAnchors_.at(bezier);
  const int32_t c = states_.count();
  check(i >= 0 && i < (closed_ ? c : c - 1));
  const int32_t j = (closed_ && i == c - 1) ? 0 : i + 1;
  // States 3, 2, 0 on an open path: Bezier 0 is selected (3 leaves, 2 arrives), Bezier 1 is not.
  const int32_t from = states_.at(i);
  const int32_t to = states_.at(j);
  const bool leaves = from == 1 || from == 3 || from == 4;
  const bool arrives = to == 1 || to == 2 || to == 4;
  return leaves && arrives;
}
