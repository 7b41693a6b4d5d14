#include "plugin/filters/roulette/roulette_preview.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "plugin/failure/failure.h"
#include "plugin/filters/roulette/roulette.h"
#include "plugin/filters/roulette/roulette_apply.h"
#include "plugin/filters/roulette/roulette_shape_art.h"
#include "plugin/host/suites.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/selection_order.h"

namespace {
// Half the size of the cross on the traced point, as a share of the larger side of the
// document view: small on the screen however far the user has zoomed.
constexpr float kMarkerShare = 0.005f;
constexpr float kStrokeWidth = 2;
constexpr HostColor kOutlineColour{kColorRGB, kColorFull, 0, 0};  // red
constexpr HostColor kMarkerColour{kColorRGB, 0, kColorFull, 0};   // green

float markerHalfSize() {
  HostRect view{};
  checkHost(sDocumentView()->getDocumentViewBounds(0, &view));
  const double side = std::max(double(view.right) - view.left, double(view.top) - view.bottom);
  return static_cast<float>(kMarkerShare * side);
}

// A new path object holding the list, in the document's current style but unfilled and
// stroked in the colour, and deselected so that the user's selection stays as it was. A list
// with nothing to draw (a cross of no size) makes no object.
void drawPreviewPath(KPathList& list, const HostColor& colour) {
  if (list.count() == 0) return;
  const HostArt art = newPathArt();
  writeToArt(list, art);
  HostPathStyle style{};
  checkHost(sPathStyle()->getCurrentPathStyle(&style));
  style.fillPaint = 0;
  // Stroked even where the current style is not: the outline is there to be seen.
  style.strokePaint = 1;
  style.stroke = colour;
  style.strokeWidth = kStrokeWidth;
  checkHost(sPathStyle()->setPathStyle(art, &style));
  deselectArt(art);
}

// A straight line as one Bezier whose control points lie on its ends.
KPathList lineBetween(KPoint from, KPoint to) {
  KPathList line;
  line.append({from, from, to, to});
  return line;
}
}  // namespace

void drawRoulettePreview(const RouletteParams& params, const KArray<HostArt>& selection) {
  VRoulette filter(params);
  const RouletteParams& kept = filter.params();
  if (kept.curveType == kRouletteSelectedItem && kept.itemArt != 0) filter.setSelectedItem(readRouletteItem(kept.itemArt));
  std::vector<HostArt> targets;
  for (int32_t i = 0; i < selection.count(); ++i) {
    if (!isSelectedItem(kept, selection.at(i), i)) targets.push_back(selection.at(i));
  }
  // Every start is found, on the worker pool, before the first object is drawn, so a failure
  // draws nothing. A path without curves has no start.
  std::vector<std::optional<KRouletteStart>> starts = computeInSelectionOrder(
      static_cast<int32_t>(targets.size()), [&](int32_t i) { return readPathList(targets[i]); },
      [&](const KPathList& path) { return path.count() > 0 ? std::optional(filter.layAtStart(path)) : std::nullopt; });
  if (std::none_of(starts.begin(), starts.end(), [](const auto& s) { return s.has_value(); })) return;
  const float h = markerHalfSize();
  for (std::optional<KRouletteStart>& laid : starts) {
    if (!laid) continue;
    KRouletteStart& start = *laid;
    drawPreviewPath(start.outline, kOutlineColour);
    const KPoint x = start.tracedPoint;
    KPathList falling = lineBetween({x.x - h, x.y + h}, {x.x + h, x.y - h});
    drawPreviewPath(falling, kMarkerColour);
    KPathList rising = lineBetween({x.x - h, x.y - h}, {x.x + h, x.y + h});
    drawPreviewPath(rising, kMarkerColour);
  }
}
