/*
 * Supplies the read, simplify and write steps that applyInSelectionOrder runs over the selection.
 */
#include "plugin/filters/cleanup/simplify.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

// Works by index: i picks the same art for reading and writing, so selection must not change
// during the call.
void VSimplify::apply(const KArray<HostArt>& selection) const {
  applyInSelectionOrder(
      selection.count(),
      [&](int32_t i) { return KSelectedPathInput{readPathList(selection.at(i)), readPathSelection(selection.at(i))}; },
      [&](const KSelectedPathInput& in) { return applyToList(in.path, in.selection); },
      [&](int32_t i, const KPathToWrite& out) { writePrepared(out, selection.at(i)); });
}
