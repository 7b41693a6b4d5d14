/*
 * Reads each selected path, reverses it through applyToList and writes the result back to the same
 * art.
 */
#include <span>

#include "plugin/filters/cleanup/reverse_path.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

// The key is a name alone: applyToList depends on nothing but its input.
void VReversePath::apply(const KArray<HostArt>& selection) const {
  applyInSelectionOrder(
      std::span(selection.begin(), selection.end()), KRunKey("reverse path"), [&](HostArt art) { return readPathList(art); },
      [&](const KPathList& in) { return applyToList(in); },
      [&](HostArt art, const KPathToWrite& out) { writePrepared(out, art); });
}
