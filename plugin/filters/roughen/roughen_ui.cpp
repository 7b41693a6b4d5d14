#include "plugin/filters/roughen/roughen_ui.h"

#include <algorithm>
#include <cmath>

#include "plugin/filters/roughen/roughen.h"
#include "plugin/filters/roughen/roughen_apply.h"

namespace {
// The dialog's items by template number.
constexpr int32_t kOkItem = 1;
constexpr int32_t kCancelItem = 2;
constexpr int32_t kSizeSlider = 4;
constexpr int32_t kSizeEdit = 5;
constexpr int32_t kDetailSlider = 8;
constexpr int32_t kDetailEdit = 9;
constexpr int32_t kPreviewBox = 10;
constexpr int32_t kSelectedBox = 11;
constexpr int32_t kAngleLabel = 12;
constexpr int32_t kAngleSlider = 13;
constexpr int32_t kAngleEdit = 14;
constexpr int32_t kTangentButton = 16;
constexpr int32_t kCentreButton = 17;
constexpr int32_t kFixedButton = 18;
constexpr int32_t kSmoothBox = 20;
constexpr int32_t kCentreVariesBox = 21;
constexpr int32_t kSeparator = 22;

// Ranges of the items; the detail edit field stops at the filter's finest grid.
constexpr float kSizeMaximum = 200;
constexpr float kDetailSliderMaximum = 50;
constexpr float kDetailEditMinimum = VPolarNoise::kDialogDetailMinimum;
constexpr float kAngleMaximum = 180;

// The square-law scales: each result rounded to a 32-bit float, the arithmetic in double.
// The three detail conversions are not inverses of one another; each serves its own change.
// A value below a slider's range (a negative size from an edited action) puts the slider at
// its start instead of a root of a negative number.
float sizeFromSlider(float s) {
  const double r = double(s) / 200;
  return float(r * r * 200);
}
double squareRoot(float quotient) { return std::sqrt(std::max(0.0, double(quotient))); }
float sliderFromSize(float v) { return float(squareRoot(float(double(v) / 200)) * 200); }
float detailFromSlider(float s) {
  const double r = double(s) / 49.5;
  return float(r * r * 50 + 0.5);
}
// The detail slider when the detail edit field changes.
float sliderFromDetailEdit(float v) { return float(squareRoot(float(double(v) / 50)) * 50 + 0.5); }
// The detail slider as the dialog opens.
float sliderFromDetail(float v) { return float(squareRoot(float(double(v) / 50)) * 50); }
}  // namespace

// The dialog opens even when the first preview fails (a grid too fine for the selection, say).
VPolarNoiseUI::VPolarNoiseUI(HostPlugin plugin, RoughenParams* params)
    : KFilterDialog(plugin, FailedFirstPreview::kOpensWithout), params_(params) {}

void VPolarNoiseUI::setUp() {
  ok_ = wrap(kOkItem);
  cancel_ = wrap(kCancelItem);
  setCancelItem(kCancelItem);

  sizeSlider_ = wrap(kSizeSlider);
  sizeSlider_->setRange(0, kSizeMaximum);
  sizeSlider_->setFloatValue(sliderFromSize(params_->size));
  sizeEdit_ = wrap(kSizeEdit);
  sizeEdit_->setDecimals(1);
  sizeEdit_->setRange(0, kSizeMaximum);
  sizeEdit_->setFloatValue(params_->size);

  detailSlider_ = wrap(kDetailSlider);
  detailSlider_->setRange(0, kDetailSliderMaximum);
  detailSlider_->setFloatValue(sliderFromDetail(params_->detail));
  detailEdit_ = wrap(kDetailEdit);
  detailEdit_->setDecimals(1);
  detailEdit_->setRange(kDetailEditMinimum, kDetailSliderMaximum);
  detailEdit_->setFloatValue(params_->detail);

  angleLabel_ = wrap(kAngleLabel);
  angleSlider_ = wrap(kAngleSlider);
  angleSlider_->setRange(0, kAngleMaximum);
  angleSlider_->setFloatValue(params_->angleOffset);
  angleEdit_ = wrap(kAngleEdit);
  angleEdit_->setDecimals(1);
  angleEdit_->setRange(0, kAngleMaximum);
  angleEdit_->setFloatValue(params_->angleOffset);

  // The separator is a group box squeezed to its bottom edge, so that it is drawn as a line.
  KADMWidget* separator = wrap(kSeparator);
  ADMRect line = separator->bounds();
  line.top = line.bottom + 1;
  separator->setBounds(line);

  tangent_ = wrap(kTangentButton);
  centre_ = wrap(kCentreButton);
  fixed_ = wrap(kFixedButton);
  if (params_->angleType == kAngleTangent) tangent_->setBooleanValue(true);
  if (params_->angleType == kAngleCentre) centre_->setBooleanValue(true);
  if (params_->angleType == kAngleFixed) fixed_->setBooleanValue(true);

  selected_ = wrap(kSelectedBox);
  selected_->setBooleanValue(params_->selected != 0);
  preview_ = wrap(kPreviewBox);
  preview_->setBooleanValue(params_->preview != 0);
  smooth_ = wrap(kSmoothBox);
  smooth_->setBooleanValue(params_->smooth != 0);
  centreVaries_ = wrap(kCentreVariesBox);
  centreVaries_->setBooleanValue(params_->centreVaries != 0);

  enableAngleItems();
}

void VPolarNoiseUI::changed(int32_t itemId) {
  switch (itemId) {
    case kOkItem:
      finish(kNoErr);
      break;
    case kCancelItem:
      finish(kCancelErr);
      break;
    case kSizeSlider:
      params_->size = sizeFromSlider(sizeSlider_->floatValue());
      sizeEdit_->setFloatValue(params_->size);
      updatePreview();
      break;
    case kSizeEdit:
      params_->size = sizeEdit_->floatValue();
      sizeSlider_->setFloatValue(sliderFromSize(params_->size));
      updatePreview();
      break;
    case kDetailSlider:
      params_->detail = detailFromSlider(detailSlider_->floatValue());
      detailEdit_->setFloatValue(params_->detail);
      updatePreview();
      break;
    case kDetailEdit:
      params_->detail = detailEdit_->floatValue();
      detailSlider_->setFloatValue(sliderFromDetailEdit(params_->detail));
      updatePreview();
      break;
    case kPreviewBox:
      previewChanged();
      break;
    case kSelectedBox:
      flagChanged(params_->selected, selected_);
      break;
    case kAngleSlider:
      params_->angleOffset = angleSlider_->floatValue();
      angleEdit_->setFloatValue(params_->angleOffset);
      updatePreview();
      break;
    case kAngleEdit:
      params_->angleOffset = angleEdit_->floatValue();
      angleSlider_->setFloatValue(params_->angleOffset);
      updatePreview();
      break;
    case kTangentButton:
      angleTypeChanged(kAngleTangent);
      break;
    case kCentreButton:
      angleTypeChanged(kAngleCentre);
      break;
    case kFixedButton:
      angleTypeChanged(kAngleFixed);
      break;
    case kSmoothBox:
      flagChanged(params_->smooth, smooth_);
      break;
    case kCentreVariesBox:
      flagChanged(params_->centreVaries, centreVaries_);
      break;
    default:
      break;
  }
}

void VPolarNoiseUI::enableAngleItems() {
  const int32_t type = params_->angleType;
  if (type != kAngleTangent && type != kAngleCentre && type != kAngleFixed) return;
  const bool fixed = type == kAngleFixed;
  angleLabel_->enable(fixed);
  angleSlider_->enable(fixed);
  angleEdit_->enable(fixed);
  centreVaries_->enable(type == kAngleCentre);
}

void VPolarNoiseUI::updatePreview() {
  if (!params_->preview) return;
  preview([&] { applyToSelection(*params_, selection()); });
}

void VPolarNoiseUI::previewChanged() {
  params_->preview = preview_->booleanValue() ? 1 : 0;
  if (params_->preview) {
    updatePreview();
  } else {
    undoPreview();
    redrawDocument();
  }
}

void VPolarNoiseUI::flagChanged(uint8_t& field, const KADMWidget* box) {
  field = box->booleanValue() ? 1 : 0;
  updatePreview();
}

void VPolarNoiseUI::angleTypeChanged(int32_t angleType) {
  params_->angleType = angleType;
  enableAngleItems();
  updatePreview();
}
