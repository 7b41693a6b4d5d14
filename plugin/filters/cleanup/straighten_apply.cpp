/*
 * Supplies the read, straighten and write steps for the selected art.
 */
#include <span>

#include "plugin/filters/cleanup/straighten.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

// Each path is read together with its own selection, since applyToList leaves unselected curves
// alone. The key receives the whole params_ record, not just degree.
void VStraighten::apply(const KArray<HostArt>& selection) const {
  applyInSelectionOrder(
      std::span(selection.begin(), selection.end()), KRunKey("straighten").add(params_),
      [&](HostArt art) { return KSelectedPathInput{readPathList(art), readPathSelection(art)}; },
      [&](const KSelectedPathInput& in) { return applyToList(in.path, in.selection); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
