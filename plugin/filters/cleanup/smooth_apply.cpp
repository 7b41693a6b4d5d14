#include <vector>

#include "plugin/filters/cleanup/smooth.h"
#include "plugin/geometry/check.h"
#include "plugin/paths/path_art.h"

void VSmooth::apply(const KArray<HostArt>& selection) const {
  std::vector<KPathList> results;
  results.reserve(static_cast<size_t>(selection.count()));
  double samples = 0;
  for (HostArt art : selection) {
    const KPathList in = readPathList(art);
    samples += sampleCount(in);
    if (!(samples <= double(kMaxSamples))) throwCode(kBadParameterCode);
    results.push_back(applyToList(in, readPathSelection(art)));
  }
  for (int32_t i = 0; i < selection.count(); ++i) writeToArt(results[i], selection.at(i));
}
