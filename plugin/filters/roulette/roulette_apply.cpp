#include <memory>
#include <vector>

#include "plugin/filters/roulette/roulette.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VRoulette::apply(const KArray<HostArt>& selection) {
  const bool itemShape = params_.curveType == kRouletteSelectedItem;
  // The item is read once: it is never written, so every path rolls the same shape.
  if (itemShape && params_.itemArt != 0) setSelectedItem(std::make_unique<KRouletteSelectedItem>(params_.itemArt));
  std::vector<HostArt> targets;
  for (int32_t i = 0; i < selection.count(); ++i) {
    if (!(itemShape && i == params_.itemIndex)) targets.push_back(selection.at(i));
  }
  // The placements are counted for the whole run, not each path.
  std::vector<KPathList> results = computeWithinRunBudget(
      static_cast<int32_t>(targets.size()), kMaxPlacements, [&](int32_t i) { return readPathList(targets[i]); },
      [&](const KPathList& path, KWorkBudget& placements) { return applyToList(path, placements); });
  for (size_t i = 0; i < targets.size(); ++i) writeToArt(results[i], targets[i]);
}
