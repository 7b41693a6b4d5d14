/*
 * Turns one parameter block and a selection into a filter, a run key and a list of targets, then
 * hands them to applyInSelectionOrder with the read, crenellate and write steps. Kind 8's path
 * feeds both the key and the filter.
 */
#include "plugin/filters/crenellate/crenellate_apply.h"

#include <utility>
#include <vector>

#include "plugin/filters/crenellate/crenellate.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void applyToSelection(const CrenellateParams& params, const KArray<HostArt>& selection) {
  VCrenellate filter(params);
  const CrenellateParams& kept = filter.params();
  const bool userShape = kept.crenellateType == kCrenellateSelectedPath;
  KRunKey key("crenellate");
  key.add(kept);
  if (userShape && kept.userPath != 0) {
    checkDocumentPath(kept.userPath);  // kept in the parameter block, it may be stale
    bool closed = false;  // only the open chain is used
    KArray<HostPathSegment> anchors = readSegments(kept.userPath, closed);
    // Added before the move gives the anchors away; the block itself carries only the path's
    // handle, not its points.
    key.add(anchors);
    filter.setUserPath(std::move(anchors));
  }
  std::vector<HostArt> targets;
  for (HostArt art : selection) {
    if (!(userShape && art == kept.userPath)) targets.push_back(art);
  }
  applyInSelectionOrder(
      targets, key, [&](HostArt art) { return KSelectedPathInput{readPathList(art), readPathSelection(art)}; },
      [&](const KSelectedPathInput& in) { return filter.applyToList(in.path, in.selection); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
