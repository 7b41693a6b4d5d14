#include <vector>

#include "plugin/filters/roughen/polar_noise.h"
#include "plugin/geometry/check.h"
#include "plugin/paths/path_art.h"

void VPolarNoise::apply(const KArray<HostArt>& selection) const {
  // Centre mode moves away from the centre of everything selected, found once per run.
  KPoint centre{0, 0};
  float radius = 0;
  if (params_.angleType == kAngleCentre) {
    KSelectionBounds bounds{};
    if (!selectionBounds(bounds)) return;
    centre = {(bounds.left + bounds.right) / 2, (bounds.bottom + bounds.top) / 2};
    radius = distance({bounds.left, bounds.bottom}, centre);
  }
  std::vector<KPathList> results;
  results.reserve(static_cast<size_t>(selection.count()));
  double lines = 0;
  for (HostArt art : selection) {
    const KPathList in = readPathList(art);
    const KPathSelectedList sel = readPathSelection(art);
    lines += gridLineCount(in, sel);
    if (!(lines <= double(kMaxGridLines))) throwCode(kBadParameterCode);
    results.push_back(applyToList(in, sel, centre, radius));
  }
  for (int32_t i = 0; i < selection.count(); ++i) {
    writeToArt(results[i], selection.at(i));
    if (!params_.selected) deselectArt(selection.at(i));
  }
}
