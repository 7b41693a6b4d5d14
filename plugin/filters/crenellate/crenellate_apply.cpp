#include <vector>

#include "plugin/filters/crenellate/crenellate.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VCrenellate::apply(const KArray<HostArt>& selection) {
  const bool userShape = params_.crenellateType == kCrenellateSelectedPath;
  KRunKey key("crenellate");
  key.add(params_);
  if (userShape && params_.userPath != 0) {
    checkDocumentPath(params_.userPath);  // kept in the parameter block, it may be stale
    bool closed = false;  // only the open chain is used
    setUserPath(readSegments(params_.userPath, closed));
    key.add(*userPath_);
  }
  std::vector<HostArt> targets;
  for (HostArt art : selection) {
    if (!(userShape && art == params_.userPath)) targets.push_back(art);
  }
  applyInSelectionOrder(
      targets, key, [&](HostArt art) { return KSelectedPathInput{readPathList(art), readPathSelection(art)}; },
      [&](const KSelectedPathInput& in) { return applyToList(in.path, in.selection); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
