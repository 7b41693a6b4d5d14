// VCrenellatePreviewPaneA: the pane of the Crenellate dialog that draws the shape's unit cell
// as the dialog's record builds it (kind, scaleX, scaleY, skewX, offsetX), before it is
// stretched to the length of a cell of the path.
#pragma once

#include <functional>

#include "platform/sdk/kit/base_adm_item.h"
#include "plugin/filters/crenellate/crenellate_params.h"

class VCrenellatePreviewPaneA : public BaseADMItem {
 public:
  // On the dialog's pane item, drawing the cell of *params (the dialog's record, which the
  // dialog changes as the user works and which outlives the pane); the user value is 0. A
  // failure of the drawing calls failed, which must not throw, before it is thrown on.
  VCrenellatePreviewPaneA(ADMItemRef item, const CrenellateParams* params, std::function<void()> failed);

  // The standard look; then, while visible, the pane in white inside a black frame and the
  // cell in black: 50 pixels wide and centred, heights at half a pixel per point, upwards.
  // A failure calls failed (the dialog takes back its preview) and is thrown on (the run ends
  // with ExTr).
  void draw(ADMDrawerRef drawer) override;

 private:
  void drawCell(ADMDrawerRef drawer) const;

  const CrenellateParams* params_;
  std::function<void()> failed_;
};
