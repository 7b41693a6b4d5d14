// The host step of "Roulette...": the selected path objects read, rolled on and written back,
// the selected item of curveType 3 read as the shape.
#pragma once

#include <cstdint>

#include "platform/sdk/types.h"
#include "plugin/filters/roulette/roulette_params.h"
#include "plugin/paths/karray.h"

// Replaces every path object of the selection but the item of curveType 3, in order
// (selection_order.h): every path is read and rolled on, on the worker pool, then written in order
// up to the first that failed, whose failure is thrown. The item is the path object itemArt when it
// is set, else the one at itemIndex. Throws as the filter's constructor does, the host's error
// codes, kPathTooLongCode, and as applyToList.
void applyToSelection(const RouletteParams& params, const KArray<HostArt>& selection);

// Whether the path object art, at index i of the selection, is the item of curveType 3: the
// path object itemArt when that is set, else the one at itemIndex.
inline bool isSelectedItem(const RouletteParams& params, HostArt art, int32_t i) {
  return params.curveType == kRouletteSelectedItem && (params.itemArt != 0 ? art == params.itemArt : i == params.itemIndex);
}
