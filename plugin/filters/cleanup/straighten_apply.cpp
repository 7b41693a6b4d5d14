/*
 * Reads each path object with its curve selection, straightens it, and writes the results back by
 * index.
 */
#include <vector>

#include "plugin/filters/cleanup/straighten.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VStraighten::apply(const KArray<HostArt>& selection) const {
  std::vector<KPathList> results = computeInSelectionOrder(
      selection.count(),
      [&](int32_t i) { return KSelectedPathInput{readPathList(selection.at(i)), readPathSelection(selection.at(i))}; },
      [&](const KSelectedPathInput& in) { return applyToList(in.path, in.selection); });
  // Starts only once all results exist, so a throw while reading or straightening leaves the art
  // unchanged.
  for (int32_t i = 0; i < selection.count(); ++i) writeToArt(results[i], selection.at(i));
}
