/*
 * Smooths the selection's path objects in two phases, computing a result for each one and then
 * writing result i back to object i.
 */
#include <utility>
#include <vector>

#include "plugin/filters/cleanup/smooth.h"
#include "plugin/geometry/check.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VSmooth::apply(const KArray<HostArt>& selection) const {
  double samples = 0;
  std::vector<KPathList> results = computeInSelectionOrder(
      selection.count(),
      [&](int32_t i) {
        KPathList path = readPathList(selection.at(i));
        samples += sampleCount(path);
        // The total runs across paths, so two of 300,000 samples each stop at the second; the
        // negated test also refuses NaN.
        if (!(samples <= double(kMaxSamples))) throwCode(kTooMuchWorkCode);
        return KSelectedPathInput{std::move(path), readPathSelection(selection.at(i))};
      },
      [&](const KSelectedPathInput& in) { return applyToList(in.path, in.selection); });
  for (int32_t i = 0; i < selection.count(); ++i) writeToArt(results[i], selection.at(i));
}
