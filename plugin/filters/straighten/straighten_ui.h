// The dialog of "Straighten...": the degree, a fraction shown in per cent, 0 to 100, in a
// slider and an edit field, with a live preview.
#pragma once

#include "plugin/dialogs/single_slider_dialog.h"
#include "plugin/filters/straighten/straighten_apply.h"
#include "plugin/filters/straighten/straighten_params.h"

class VStraightenUI : public KSingleSliderDialog<StraightenParams> {
 public:
  static constexpr int32_t kTemplateId = 16040;
  static constexpr SingleSliderLayout kLayout{kTemplateId, 4, 5, 6, 0, 100, 0, 100, kStraightenPercent};
  VStraightenUI(HostPlugin plugin, StraightenParams* params)
      : KSingleSliderDialog(plugin, params, kLayout, &StraightenParams::degree) {}
};
