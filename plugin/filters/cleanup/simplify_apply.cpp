/*
 * Simplifies the whole selection in memory and writes the results afterwards, with one running
 * sample total shared by all the paths.
 */
#include <vector>

#include "plugin/filters/cleanup/simplify.h"
#include "plugin/geometry/check.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VSimplify::apply(const KArray<HostArt>& selection) const {
  double samples = 0;
  std::vector<KPathList> results = computeInSelectionOrder(
      selection.count(),
      [&](int32_t i) {
        KSelectedPathInput in{readPathList(selection.at(i)), readPathSelection(selection.at(i))};
        samples += sampleCount(in.path, in.selection);
        // The total carries over from object to object, so many modest paths can exceed the limit
        // together; a NaN stays in the sum and fails this test too.
        if (!(samples <= double(kMaxSamples))) throwCode(kTooMuchWorkCode);
        return in;
      },
      [&](const KSelectedPathInput& in) { return applyToList(in.path, in.selection); });
  for (int32_t i = 0; i < selection.count(); ++i) writeToArt(results[i], selection.at(i));
}
