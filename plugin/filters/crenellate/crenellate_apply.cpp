#include <vector>

#include "plugin/filters/crenellate/crenellate.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VCrenellate::apply(const KArray<HostArt>& selection) {
  const bool userShape = params_.crenellateType == kCrenellateSelectedPath;
  if (userShape && params_.userPath != 0) {
    checkDocumentPath(params_.userPath);  // kept in the parameter block, it may be stale
    bool closed = false;  // only the open chain is used
    setUserPath(readSegments(params_.userPath, closed));
  }
  std::vector<HostArt> targets;
  for (HostArt art : selection) {
    if (!(userShape && art == params_.userPath)) targets.push_back(art);
  }
  applyInSelectionOrder(
      static_cast<int32_t>(targets.size()),
      [&](int32_t i) { return KSelectedPathInput{readPathList(targets[i]), readPathSelection(targets[i])}; },
      [&](const KSelectedPathInput& in) { return applyToList(in.path, in.selection); },
      [&](int32_t i, const KPathToWrite& out) { writePrepared(out, targets[i]); });
}
