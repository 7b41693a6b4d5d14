/*
 * Builds one filter and a run key from the parameters, then hands applyInSelectionOrder the
 * reading, rolling and writing of the remaining paths as callbacks.
 */
#include "plugin/filters/roulette/roulette_apply.h"

#include <vector>

#include "plugin/filters/roulette/roulette.h"
#include "plugin/filters/roulette/roulette_shape_art.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void applyToSelection(const RouletteParams& params, const KArray<HostArt>& selection) {
  VRoulette filter(params);
  // The filter's copy has a startPtOnCurve of 1 turned into 0, so both spellings add the same
  // record to the key.
  const RouletteParams& kept = filter.params();
  KRunKey key("roulette");
  key.add(kept);
  // The item is read once: it is never written, so every path rolls the same shape.
  if (kept.curveType == kRouletteSelectedItem && kept.itemArt != 0) {
    filter.setSelectedItem(readRouletteItem(kept.itemArt));
    bool closed = false;
    // The record holds only the item's handle, so its segments and closed flag go in too.
    key.add(readSegments(kept.itemArt, closed)).add(closed);
  }
  std::vector<HostArt> targets;
  for (int32_t i = 0; i < selection.count(); ++i) {
    if (!isSelectedItem(kept, selection.at(i), i)) targets.push_back(selection.at(i));
  }
  applyInSelectionOrder(
      targets, key, [&](HostArt art) { return readPathList(art); },
      [&](const KPathList& path) { return filter.applyToList(path); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
