/*
 * Hands applyInSelectionOrder the steps for a path object: read its path and selection together,
 * filter that pair without using the art handle, then write the prepared result.
 */
#include "plugin/filters/simplify/simplify_apply.h"

#include <span>

#include "plugin/filters/simplify/simplify.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void applyToSelection(const SimplifyParams& params, const KArray<HostArt>& selection) {
  // Built first, so a bad error throws before any path is read.
  const VSimplify filter(params);
  applyInSelectionOrder(
      std::span(selection.begin(), selection.end()), KRunKey("simplify").add(filter.params()),
      [&](HostArt art) { return KSelectedPathInput{readPathList(art), readPathSelection(art)}; },
      [&](const KSelectedPathInput& in) { return filter.applyToList(in.path, in.selection); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
