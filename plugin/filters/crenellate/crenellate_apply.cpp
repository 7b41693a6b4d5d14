#include <vector>

#include "plugin/filters/crenellate/crenellate.h"
#include "plugin/paths/path_art.h"

void VCrenellate::apply(const KArray<HostArt>& selection) {
  const bool userShape = params_.crenellateType == kCrenellateSelectedPath;
  if (userShape && params_.userPath != 0) {
    checkDocumentPath(params_.userPath);  // kept in the parameter block, it may be stale
    bool closed = false;  // only the open chain is used
    setUserPath(readSegments(params_.userPath, closed));
  }
  std::vector<HostArt> targets;
  std::vector<KPathList> results;
  int64_t samplesLeft = kMaxSamples;  // for the whole run, not each path
  for (HostArt art : selection) {
    if (userShape && art == params_.userPath) continue;
    targets.push_back(art);
    results.push_back(applyToList(readPathList(art), readPathSelection(art), samplesLeft));
  }
  for (size_t i = 0; i < targets.size(); ++i) writeToArt(results[i], targets[i]);
}
