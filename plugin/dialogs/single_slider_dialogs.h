// The dialogs of "Simplify...", "Smooth..." and "Straighten...": one number each, in a slider
// and an edit field, with a live preview.
#pragma once

#include "plugin/dialogs/single_slider_dialog.h"
#include "plugin/filters/cleanup/simplify.h"
#include "plugin/filters/cleanup/smooth.h"
#include "plugin/filters/cleanup/straighten.h"

// Simplify's tolerance, 1 to 25.
class VSimplifyUI : public KSingleSliderDialog<SimplifyParams, VSimplify> {
 public:
  static constexpr int32_t kTemplateId = 16005;
  static constexpr SingleSliderLayout kLayout{
      kTemplateId, 3, 6, 5, VSimplify::kDialogErrorMinimum, 25, VSimplify::kDialogErrorMinimum, 25, 1};
  VSimplifyUI(HostPlugin plugin, SimplifyParams* params)
      : KSingleSliderDialog(plugin, params, kLayout, &SimplifyParams::error) {}
};

// Smooth's radius: the slider from 1, the edit field from 0, both to 100.
class VSmoothUI : public KSingleSliderDialog<SmoothParams, VSmooth> {
 public:
  static constexpr int32_t kTemplateId = 16030;
  static constexpr SingleSliderLayout kLayout{kTemplateId, 4, 5, 6, 1, 100, 0, 100, 1};
  VSmoothUI(HostPlugin plugin, SmoothParams* params)
      : KSingleSliderDialog(plugin, params, kLayout, &SmoothParams::radius) {}
};

// Straighten's degree, a fraction shown in per cent, 0 to 100.
class VStraightenUI : public KSingleSliderDialog<StraightenParams, VStraighten> {
 public:
  static constexpr int32_t kTemplateId = 16040;
  static constexpr SingleSliderLayout kLayout{kTemplateId, 4, 5, 6, 0, 100, 0, 100, 100};
  VStraightenUI(HostPlugin plugin, StraightenParams* params)
      : KSingleSliderDialog(plugin, params, kLayout, &StraightenParams::degree) {}
};
