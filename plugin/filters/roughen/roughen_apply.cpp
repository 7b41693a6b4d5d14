/*
 * Builds one filter from the parameters, finds the shared centre and radius if the mode needs
 * them, and runs every object through applyInSelectionOrder.
 */
#include "plugin/filters/roughen/roughen_apply.h"

#include <span>

#include "plugin/filters/roughen/roughen.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

void applyToSelection(const RoughenParams& params, const KArray<HostArt>& selection) {
  // Bad parameters throw here, before any path is read.
  const VPolarNoise filter(params);
  // Centre mode moves away from the centre of everything selected, found once per run.
  KPoint centre{0, 0};
  float radius = 0;
  if (filter.params().angleType == kAngleCentre) {
    KSelectionBounds bounds{};
    if (!selectionBounds(bounds)) return;
    centre = {(bounds.left + bounds.right) / 2, (bounds.bottom + bounds.top) / 2};
    radius = distance({bounds.left, bounds.bottom}, centre);
  }
  // Centre and radius join the parameters in the key because a Centre mode result depends on them
  // too; in other modes both stay 0.
  applyInSelectionOrder(
      std::span(selection.begin(), selection.end()), KRunKey("roughen").add(filter.params()).add(centre).add(radius),
      [&](HostArt art) { return KSelectedPathInput{readPathList(art), readPathSelection(art)}; },
      [&](const KSelectedPathInput& in) { return filter.applyToList(in.path, in.selection, centre, radius); },
      [&](HostArt art, const KPathToWrite& out) {
        writePrepared(out, art);
        if (!filter.params().selected) deselectArt(art);
      });
}
