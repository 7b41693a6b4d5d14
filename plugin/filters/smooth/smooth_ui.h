// The dialog of "Smooth...": the radius, the slider from 1 and the edit field from 0, both
// to 100, with a live preview.
#pragma once

#include "plugin/dialogs/single_slider_dialog.h"
#include "plugin/filters/smooth/smooth_apply.h"
#include "plugin/filters/smooth/smooth_params.h"

class VSmoothUI : public KSingleSliderDialog<SmoothParams> {
 public:
  static constexpr int32_t kTemplateId = 16030;
  static constexpr SingleSliderLayout kLayout{kTemplateId, 4, 5, 6, 1, 100, 0, 100, 1};
  VSmoothUI(HostPlugin plugin, SmoothParams* params)
      : KSingleSliderDialog(plugin, params, kLayout, &SmoothParams::radius) {}
};
