// The dialog of "Simplify...": the tolerance, 1 to 25, in a slider and an edit field, with
// a live preview.
#pragma once

#include "plugin/dialogs/single_slider_dialog.h"
#include "plugin/filters/simplify/simplify.h"
#include "plugin/filters/simplify/simplify_apply.h"
#include "plugin/filters/simplify/simplify_params.h"

class VSimplifyUI : public KSingleSliderDialog<SimplifyParams> {
 public:
  static constexpr int32_t kTemplateId = 16005;
  static constexpr SingleSliderLayout kLayout{
      kTemplateId, 3, 6, 5, VSimplify::kDialogErrorMinimum, 25, VSimplify::kDialogErrorMinimum, 25, 1};
  VSimplifyUI(HostPlugin plugin, SimplifyParams* params)
      : KSingleSliderDialog(plugin, params, kLayout, &SimplifyParams::error) {}
};
