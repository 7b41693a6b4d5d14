// VCrenellatePreviewPaneA: the pane of the Crenellate dialog that draws the shape's unit cell
// as the dialog's record builds it (kind, scaleX, scaleY, skewX, offsetX), before it is
// stretched to the length of a cell of the path.
#pragma once

#include "platform/sdk/kit/base_adm_item.h"

class VCrenellateUI;

class VCrenellatePreviewPaneA : public BaseADMItem {
 public:
  // On the dialog's pane item, drawing from ownerDialog's record; the user value is 0.
  VCrenellatePreviewPaneA(ADMItemRef item, VCrenellateUI* ownerDialog);

  // The standard look; then, while visible, the pane in white inside a black frame and the
  // cell in black: 50 pixels wide and centred, heights at half a pixel per point, upwards.
  // A failure takes back the dialog's preview and is thrown on (the run ends with ExTr).
  void draw(ADMDrawerRef drawer) override;

 private:
  void drawCell(ADMDrawerRef drawer) const;

  VCrenellateUI* ownerDialog_;
};
