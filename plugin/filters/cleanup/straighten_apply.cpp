#include <vector>

#include "plugin/filters/cleanup/straighten.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

namespace {
struct Input {
  KPathList path;
  KPathSelectedList selection;
};
}  // namespace

void VStraighten::apply(const KArray<HostArt>& selection) const {
  std::vector<KPathList> results = computeInSelectionOrder(
      selection.count(),
      [&](int32_t i) { return Input{readPathList(selection.at(i)), readPathSelection(selection.at(i))}; },
      [&](const Input& in) { return applyToList(in.path, in.selection); });
  for (int32_t i = 0; i < selection.count(); ++i) writeToArt(results[i], selection.at(i));
}
