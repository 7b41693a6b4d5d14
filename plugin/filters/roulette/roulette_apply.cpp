#include <memory>
#include <vector>

#include "plugin/filters/roulette/roulette.h"
#include "plugin/paths/path_art.h"

void VRoulette::apply(const KArray<HostArt>& selection) {
  const bool itemShape = params_.curveType == kRouletteSelectedItem;
  // The item is read once: it is never written, so every path rolls the same shape.
  if (itemShape && params_.itemArt != 0) setSelectedItem(std::make_unique<KRouletteSelectedItem>(params_.itemArt));
  std::vector<HostArt> targets;
  std::vector<KPathList> results;
  int64_t placementsLeft = kMaxPlacements;  // for the whole run, not each path
  for (int32_t i = 0; i < selection.count(); ++i) {
    if (itemShape && i == params_.itemIndex) continue;
    targets.push_back(selection.at(i));
    results.push_back(applyToList(readPathList(selection.at(i)), placementsLeft));
  }
  for (size_t i = 0; i < targets.size(); ++i) writeToArt(results[i], targets[i]);
}
