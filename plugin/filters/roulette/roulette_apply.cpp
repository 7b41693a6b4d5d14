#include <memory>
#include <vector>

#include "plugin/filters/roulette/roulette.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VRoulette::apply(const KArray<HostArt>& selection) {
  KRunKey key("roulette");
  key.add(params_);
  // The item is read once: it is never written, so every path rolls the same shape.
  if (params_.curveType == kRouletteSelectedItem && params_.itemArt != 0) {
    setSelectedItem(std::make_unique<KRouletteSelectedItem>(params_.itemArt));
    bool closed = false;
    key.add(readSegments(params_.itemArt, closed)).add(closed);
  }
  std::vector<HostArt> targets;
  for (int32_t i = 0; i < selection.count(); ++i) {
    if (!isSelectedItem(selection.at(i), i)) targets.push_back(selection.at(i));
  }
  applyInSelectionOrder(
      targets, key, [&](HostArt art) { return readPathList(art); }, [&](const KPathList& path) { return applyToList(path); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
