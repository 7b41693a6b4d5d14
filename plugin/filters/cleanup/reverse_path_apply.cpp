#include <vector>

#include "plugin/filters/cleanup/reverse_path.h"
#include "plugin/paths/path_art.h"

void VReversePath::apply(const KArray<HostArt>& selection) const {
  std::vector<KPathList> results;
  results.reserve(static_cast<size_t>(selection.count()));
  for (HostArt art : selection) results.push_back(applyToList(readPathList(art)));
  for (int32_t i = 0; i < selection.count(); ++i) {
    if (results[i].count() > 0) writeToArt(results[i], selection.at(i));
  }
}
