#include "plugin/filters/crenellate/crenellate_preview_pane.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "plugin/failure/failure.h"
#include "plugin/filters/crenellate/crenellation_shape_art.h"
#include "plugin/host/suites.h"

namespace {
// The cell is this many pixels wide; heights, in points, take half a pixel each.
constexpr double kCellPixels = 50;
constexpr double kPixelsPerPoint = 0.5;
// Evaluations of a curved piece: 10 lines.
constexpr int32_t kCurveSteps = 10;
// A point far off the pane (a user path much taller than its chord) is drawn at this many
// pixels, so that its line still heads off the pane and the pixel lies within the 16-bit
// coordinates that every drawer takes.
constexpr double kFarPixel = 32767;

// The pixel of a coordinate: its integer part, truncated towards zero.
int32_t pixel(double v) {
  if (!(std::fabs(v) <= kFarPixel)) v = v > 0 ? kFarPixel : -kFarPixel;
  return static_cast<int32_t>(v);
}
}  // namespace

VCrenellatePreviewPaneA::VCrenellatePreviewPaneA(ADMItemRef item, const CrenellateParams* params,
                                                 std::function<void()> failed)
    : BaseADMItem(item, 0), params_(params), failed_(std::move(failed)) {}

void VCrenellatePreviewPaneA::draw(ADMDrawerRef drawer) {
  try {
    BaseADMItem::draw(drawer);
    HostBool32 visible = 0;
    checkHost(sADMItem()->isVisible(itemRef(), &visible));
    if (visible) drawCell(drawer);
  } catch (...) {
    failed_();
    throw;
  }
}

void VCrenellatePreviewPaneA::drawCell(ADMDrawerRef drawer) const {
  const ADMDrawerSuite& d = *sADMDrawer();
  ADMRect r{};
  checkHost(d.getBoundsRect(drawer, &r));
  // The drawer's coordinates start at the pane's corner, so these are its middle.
  const float cx = static_cast<float>((r.right - r.left) * 0.5);
  const float cy = static_cast<float>((r.bottom - r.top) * 0.5);
  const ADMRect inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  checkHost(d.setADMColor(drawer, kADMWhiteColor));
  checkHost(d.fillRect(drawer, &inside));
  checkHost(d.setADMColor(drawer, kADMBlackColor));

  KPathList shape;
  makeCrenellationShape(*params_, shape);
  const auto at = [&](KPoint p) {
    return ADMPoint{pixel((double(p.x) - 0.5) * kCellPixels + cx), pixel(cy - (double(p.y) - 0.5) * kPixelsPerPoint)};
  };
  const auto line = [&](ADMPoint from, ADMPoint to) { checkHost(d.drawLine(drawer, &from, &to)); };
  for (const KBezier& b : shape.beziers()) {
    if (b.isStraight()) {
      line(at(b.p0), at(b.p3));
      continue;
    }
    ADMPoint from = at(b.evaluate(0));
    for (int32_t i = 1; i <= kCurveSteps; ++i) {
      const ADMPoint to = at(b.evaluate(static_cast<float>(i) / kCurveSteps));
      line(from, to);
      from = to;
    }
  }
  checkHost(d.setADMColor(drawer, kADMBlackColor));
  checkHost(d.drawRect(drawer, &r));
}
