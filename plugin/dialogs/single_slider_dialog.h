// KSingleSliderDialog: the design of the dialogs that ask for one number: a slider and an
// edit field showing the same value, a preview check box, OK and Cancel. Each dialog is this
// design with its own items, ranges and scale (SingleSliderLayout).
#pragma once

#include <cstdint>

#include "plugin/dialogs/filter_dialog.h"
#include "plugin/host/strings.h"

struct SingleSliderLayout {
  int32_t templateId;
  int32_t sliderItem;
  int32_t editItem;
  int32_t checkBoxItem;
  float sliderMinimum, sliderMaximum;
  float editMinimum, editMaximum;
  // The items show the field times this (100: a fraction shown in per cent).
  float shownScale;
};

// Params has the fields preview, dialogX and dialogY; field is the number shown. The preview
// is the filter's host step, applyToSelection(const Params&, selection), declared in its
// NAME_apply.h before the dialog is instantiated.
template <typename Params>
class KSingleSliderDialog : public KFilterDialog {
 public:
  KSingleSliderDialog(HostPlugin plugin, Params* params, const SingleSliderLayout& layout, float Params::*field)
      : KFilterDialog(plugin), params_(params), layout_(layout), field_(field) {}

 protected:
  void setUp() override {
    ok_ = wrap(kOkItem);
    cancel_ = wrap(kCancelItem);
    setCancelItem(kCancelItem);
    slider_ = wrap(layout_.sliderItem);
    slider_->setRange(layout_.sliderMinimum, layout_.sliderMaximum);
    slider_->setFloatValue(shown());
    edit_ = wrap(layout_.editItem);
    edit_->setDecimals(1);
    edit_->setRange(layout_.editMinimum, layout_.editMaximum);
    edit_->setFloatValue(shown());
    // The check box's text is the string after the template's own number.
    const std::string previewText = text(layout_.templateId, 1);
    checkBox_ = wrap(layout_.checkBoxItem);
    checkBox_->setText(previewText);
    checkBox_->setBooleanValue(params_->preview != 0);
  }

  void changed(int32_t itemId) override {
    if (itemId == kOkItem) {
      finish(kNoErr);
    } else if (itemId == kCancelItem) {
      finish(kCancelErr);
    } else if (itemId == layout_.sliderItem) {
      takeShown(slider_->floatValue());
      edit_->setFloatValue(shown());
      updatePreview();
    } else if (itemId == layout_.editItem) {
      takeShown(edit_->floatValue());
      slider_->setFloatValue(shown());
      updatePreview();
    } else if (itemId == layout_.checkBoxItem) {
      params_->preview = checkBox_->booleanValue() ? 1 : 0;
      if (params_->preview) {
        updatePreview();
      } else {
        undoPreview();
        redrawDocument();
      }
    }
  }

  int32_t& dialogX() override { return params_->dialogX; }
  int32_t& dialogY() override { return params_->dialogY; }

 private:
  static constexpr int32_t kOkItem = 1;
  static constexpr int32_t kCancelItem = 2;

  // The field as the items show it, and a shown value into the field, each rounded to a
  // 32-bit float.
  float shown() const { return layout_.shownScale == 1 ? params_->*field_ : float(params_->*field_ * layout_.shownScale); }
  void takeShown(float value) {
    params_->*field_ = layout_.shownScale == 1 ? value : float(value / layout_.shownScale);
  }

  void updatePreview() override {
    if (!params_->preview) return;
    preview([&] { applyToSelection(*params_, selection()); });
  }

  Params* params_;
  const SingleSliderLayout& layout_;
  float Params::*field_;
  KADMWidget* ok_ = nullptr;
  KADMWidget* cancel_ = nullptr;
  KADMWidget* slider_ = nullptr;
  KADMWidget* edit_ = nullptr;
  KADMWidget* checkBox_ = nullptr;
};
