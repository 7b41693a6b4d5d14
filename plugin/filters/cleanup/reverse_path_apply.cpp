#include "plugin/filters/cleanup/reverse_path.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VReversePath::apply(const KArray<HostArt>& selection) const {
  applyInSelectionOrder(
      selection.count(), [&](int32_t i) { return readPathList(selection.at(i)); },
      [&](const KPathList& in) { return applyToList(in); },
      [&](int32_t i, const KPathToWrite& out) { writePrepared(out, selection.at(i)); });
}
