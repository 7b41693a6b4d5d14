/*
 * Straightens the selected path objects through read, compute and write callbacks; the one filter
 * they share sees only path lists, not host art.
 */
#include "plugin/filters/straighten/straighten_apply.h"

#include <span>

#include "plugin/filters/straighten/straighten.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void applyToSelection(const StraightenParams& params, const KArray<HostArt>& selection) {
  // A degree outside 0 to 1, NaN included, throws here, before any path is read.
  const VStraighten filter(params);
  applyInSelectionOrder(
      std::span(selection.begin(), selection.end()), KRunKey("straighten").add(filter.params()),
      [&](HostArt art) { return KSelectedPathInput{readPathList(art), readPathSelection(art)}; },
      [&](const KSelectedPathInput& in) { return filter.applyToList(in.path, in.selection); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
