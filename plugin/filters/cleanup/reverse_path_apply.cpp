/*
 * Reverses the whole selection in memory before writing, so a failure while reading or reversing
 * leaves the document unchanged.
 */
#include <vector>

#include "plugin/filters/cleanup/reverse_path.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VReversePath::apply(const KArray<HostArt>& selection) const {
  std::vector<KPathList> results = computeInSelectionOrder(
      selection.count(), [&](int32_t i) { return readPathList(selection.at(i)); },
      [&](const KPathList& in) { return applyToList(in); });
  for (int32_t i = 0; i < selection.count(); ++i) {
    // Results share the selection's indices; an empty one means nothing to write.
    if (results[i].count() > 0) writeToArt(results[i], selection.at(i));
  }
}
