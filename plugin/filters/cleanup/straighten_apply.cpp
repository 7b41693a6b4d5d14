#include <vector>

#include "plugin/filters/cleanup/straighten.h"
#include "plugin/paths/path_art.h"

void VStraighten::apply(const KArray<HostArt>& selection) const {
  std::vector<KPathList> results;
  results.reserve(static_cast<size_t>(selection.count()));
  for (HostArt art : selection) results.push_back(applyToList(readPathList(art), readPathSelection(art)));
  for (int32_t i = 0; i < selection.count(); ++i) writeToArt(results[i], selection.at(i));
}
