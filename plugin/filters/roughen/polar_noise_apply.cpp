/*
 * Roughens the selection in two stages: Centre mode first fixes one centre and radius, then
 * applyInSelectionOrder reads, filters and writes the objects with them.
 */
#include <span>

#include "plugin/filters/roughen/polar_noise.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void VPolarNoise::apply(const KArray<HostArt>& selection) const {
  // Centre mode moves away from the centre of everything selected, found once per run.
  KPoint centre{0, 0};
  float radius = 0;
  if (params_.angleType == kAngleCentre) {
    KSelectionBounds bounds{};
    if (!selectionBounds(bounds)) return;
    centre = {(bounds.left + bounds.right) / 2, (bounds.bottom + bounds.top) / 2};
    // Half the diagonal of the bounds: corners (0, 0) and (6, 8) give centre (3, 4) and radius 5.
    radius = distance({bounds.left, bounds.bottom}, centre);
  }
  applyInSelectionOrder(
      std::span(selection.begin(), selection.end()), KRunKey("roughen").add(params_).add(centre).add(radius),
      [&](HostArt art) { return KSelectedPathInput{readPathList(art), readPathSelection(art)}; },
      [&](const KSelectedPathInput& in) { return applyToList(in.path, in.selection, centre, radius); },
      [&](HostArt art, const KPathToWrite& out) {
        writePrepared(out, art);
        // Not reached when the write throws.
        if (!params_.selected) deselectArt(art);
      });
}
