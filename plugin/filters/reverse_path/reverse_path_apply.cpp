/*
 * Passes the selection to applyInSelectionOrder with callbacks that read a path, reverse it and
 * write it back.
 */
#include "plugin/filters/reverse_path/reverse_path_apply.h"

#include <span>

#include "plugin/filters/reverse_path/reverse_path.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void reverseSelection(const KArray<HostArt>& selection) {
  const VReversePath filter;
  // The key is a bare name because the filter has no parameters.
  applyInSelectionOrder(
      std::span(selection.begin(), selection.end()), KRunKey("reverse path"), [&](HostArt art) { return readPathList(art); },
      [&](const KPathList& in) { return filter.applyToList(in); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
