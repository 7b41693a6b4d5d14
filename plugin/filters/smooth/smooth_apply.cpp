/*
 * Smooths the selected path objects by handing applyInSelectionOrder three steps: read a path with
 * its selection, filter the pair, write the result back.
 */
#include "plugin/filters/smooth/smooth_apply.h"

#include <span>

#include "plugin/filters/smooth/smooth.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void applyToSelection(const SmoothParams& params, const KArray<HostArt>& selection) {
  // A negative or non-finite radius throws here, before any path is read.
  const VSmooth filter(params);
  applyInSelectionOrder(
      std::span(selection.begin(), selection.end()), KRunKey("smooth").add(filter.params()),
      [&](HostArt art) { return KSelectedPathInput{readPathList(art), readPathSelection(art)}; },
      [&](const KSelectedPathInput& in) { return filter.applyToList(in.path, in.selection); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
