#include "plugin/filters/roulette/roulette_ui.h"

#include <iterator>

#include "plugin/failure/failure.h"
#include "plugin/filters/roulette/roulette_apply.h"
#include "plugin/filters/roulette/roulette_preview.h"
#include "plugin/host/suites.h"

namespace {
// The dialog's items by template number.
constexpr int32_t kOkItem = 1;
constexpr int32_t kCancelItem = 2;
constexpr int32_t kPreviewBox = 6;
constexpr int32_t kPreviewRouletteBox = 7;
constexpr int32_t kOptionsLabel = 8;
constexpr int32_t kOptionsTriangle = 9;
constexpr int32_t kFlipBox = 10;
constexpr int32_t kSeparator = 11;
constexpr int32_t kShapePopup = 13;
constexpr int32_t kPtOnRouletteBox = 17;
constexpr int32_t kOffsetLabel = 18;
constexpr int32_t kXLabel = 21;
constexpr int32_t kYLabel = 24;
constexpr int32_t kResetButton = 28;
constexpr int32_t kRepetitionsPopup = 29;

// The menus of the two popups: the shapes, and the repetitions "1" to "10".
constexpr int32_t kShapeMenu = 16050;
constexpr int32_t kRepetitionsMenu = 16051;

// Texts of the dialog's string list (the template's number plus these).
constexpr int32_t kPtOnRouletteText = 1;
constexpr int32_t kFlipText = 2;
constexpr int32_t kPreviewText = 3;
constexpr int32_t kPreviewRouletteText = 4;
constexpr int32_t kShowOptionsText = 5;
constexpr int32_t kHideOptionsText = 6;
constexpr int32_t kResetText = 7;

// The options below the separator take this many pixels of the dialog's height.
constexpr int32_t kOptionsHeight = 144;

// The items of each linked value: the slider shows the field times scale, the edit field the
// field itself, from editMinimum to editMaximum with this many decimals.
struct LinkedLayout {
  int32_t slider, edit;
  float RouletteParams::*field;
  float scale;
  float editMinimum, editMaximum;
  int32_t decimals;
};
constexpr LinkedLayout kLinked[] = {
    {4, 5, &RouletteParams::size, 1, 10, 500, 1},
    {15, 16, &RouletteParams::startPtOnCurve, 100, 0, 1, 2},
    {19, 20, &RouletteParams::offset, 100, 0, 1, 2},
    {22, 23, &RouletteParams::x, 100, -1, 1, 2},
    {25, 26, &RouletteParams::y, 100, -1, 1, 2},
};
constexpr int kOffsetValue = 2, kXValue = 3, kYValue = 4;

// Products and quotients by the scale, each rounded to a 32-bit float.
float times(float value, float scale) { return static_cast<float>(double(value) * scale); }
float over(float value, float scale) { return static_cast<float>(double(value) / scale); }

// Whether the path object can be the rolling shape: closed, with more than one anchor.
bool canRoll(HostArt art) {
  int16_t count = 0;
  checkHost(sPath()->getPathSegmentCount(art, &count));
  HostBool32 closed = 0;
  checkHost(sPath()->getPathClosed(art, &closed));
  return count > 1 && closed != 0;
}
}  // namespace

VRouletteUI::VRouletteUI(HostPlugin plugin, RouletteParams* params) : KFilterDialog(plugin), params_(params) {}

void VRouletteUI::setUp() {
  static_assert(std::size(kLinked) == kLinkedCount);
  ok_ = wrap(kOkItem);
  setDefaultItem(kOkItem);
  cancel_ = wrap(kCancelItem);
  setCancelItem(kCancelItem);
  reset_ = wrap(kResetButton);
  reset_->setText(text(kTemplateId, kResetText));

  for (int i = 0; i < kLinkedCount; ++i) {
    const LinkedLayout& layout = kLinked[i];
    LinkedValue& value = linked_[i];
    value = {layout.field, layout.scale, wrap(layout.slider), wrap(layout.edit)};
    value.slider->setRange(times(layout.editMinimum, layout.scale), times(layout.editMaximum, layout.scale));
    value.edit->setDecimals(layout.decimals);
    value.edit->setRange(layout.editMinimum, layout.editMaximum);
  }
  shape_ = new KADMPopup(item(kShapePopup), this, kShapeMenu);
  ptOnRoulette_ = wrap(kPtOnRouletteBox);
  ptOnRoulette_->setText(text(kTemplateId, kPtOnRouletteText));
  offsetLabel_ = wrap(kOffsetLabel);
  xLabel_ = wrap(kXLabel);
  yLabel_ = wrap(kYLabel);
  flip_ = wrap(kFlipBox);
  flip_->setText(text(kTemplateId, kFlipText));
  repetitions_ = new KADMPopup(item(kRepetitionsPopup), this, kRepetitionsMenu);
  preview_ = wrap(kPreviewBox);
  preview_->setText(text(kTemplateId, kPreviewText));
  previewRoulette_ = wrap(kPreviewRouletteBox);
  previewRoulette_->setText(text(kTemplateId, kPreviewRouletteText));

  chooseItem();
  if (params_->itemArt == 0) {
    shape_->disableNumber(kRouletteSelectedItem);
    // A shape that cannot be had (the record kept "Selected Item" from a run that failed, say)
    // would fail every preview and close the dialog as it opens: the circle stands in, as it
    // does after every run.
    if (params_->curveType == kRouletteSelectedItem) params_->curveType = kRouletteCircle;
  }
  showRecord();

  optionsLabel_ = wrap(kOptionsLabel);
  optionsLabel_->setText(text(kTemplateId, kShowOptionsText));
  triangle_ = new KADMDisclosureTriangle(item(kOptionsTriangle), this);
  // The dialog opens with the options hidden, however it was left.
  optionsHidden_ = false;
  toggleOptions();

  // The separator is a group box squeezed to its bottom edge, so that it is drawn as a line.
  KADMWidget* separator = wrap(kSeparator);
  ADMRect line = separator->bounds();
  line.top = line.bottom + 1;
  separator->setBounds(line);

}

void VRouletteUI::changed(int32_t itemId) {
  for (int i = 0; i < kLinkedCount; ++i) {
    LinkedValue& value = linked_[i];
    if (itemId == kLinked[i].slider) {
      params_->*value.field = over(value.slider->floatValue(), value.sliderScale);
      value.edit->setFloatValue(params_->*value.field);
      updatePreview();
      return;
    }
    if (itemId == kLinked[i].edit) {
      params_->*value.field = value.edit->floatValue();
      value.slider->setFloatValue(times(params_->*value.field, value.sliderScale));
      updatePreview();
      return;
    }
  }
  switch (itemId) {
    case kOkItem:
      finish(kNoErr);
      break;
    case kCancelItem:
      finish(kCancelErr);
      break;
    case kPreviewBox:
    case kPreviewRouletteBox:
      previewsChanged();
      break;
    case kOptionsTriangle:
      toggleOptions();
      break;
    case kFlipBox:
      params_->flip = flip_->booleanValue() ? 1 : 0;
      updatePreview();
      break;
    case kShapePopup:
      params_->curveType = shape_->selectedNumber();
      updatePreview();
      break;
    case kPtOnRouletteBox:
      params_->ptOnRoulette = ptOnRoulette_->booleanValue() ? 1 : 0;
      enablePointItems();
      updatePreview();
      break;
    case kResetButton:
      resetRecord();
      updatePreview();
      break;
    case kRepetitionsPopup:
      params_->repetitions = repetitions_->selectedNumber();
      updatePreview();
      break;
    default:
      break;
  }
}

void VRouletteUI::showRecord() {
  for (const LinkedValue& value : linked_) show(value);
  shape_->selectNumber(params_->curveType);
  ptOnRoulette_->setBooleanValue(params_->ptOnRoulette != 0);
  enablePointItems();
  flip_->setBooleanValue(params_->flip != 0);
  repetitions_->selectNumber(params_->repetitions);
  preview_->setBooleanValue(params_->preview != 0);
  previewRoulette_->setBooleanValue(params_->previewRoulette != 0);
}

void VRouletteUI::show(const LinkedValue& value) {
  value.slider->setFloatValue(times(params_->*value.field, value.sliderScale));
  value.edit->setFloatValue(params_->*value.field);
}

void VRouletteUI::chooseItem() {
  params_->itemArt = 0;
  params_->itemIndex = 0;
  const KArray<HostArt>& paths = selection();
  if (paths.count() < 2) return;
  for (int32_t i = 0; i < paths.count(); ++i) {
    if (canRoll(paths.at(i))) {
      params_->itemArt = paths.at(i);
      params_->itemIndex = i;
      return;
    }
  }
}

void VRouletteUI::enablePointItems() {
  const bool onOutline = params_->ptOnRoulette != 0;
  offsetLabel_->enable(onOutline);
  for (KADMWidget* w : {linked_[kOffsetValue].slider, linked_[kOffsetValue].edit}) w->enable(onOutline);
  for (KADMWidget* w : {xLabel_, linked_[kXValue].slider, linked_[kXValue].edit, yLabel_, linked_[kYValue].slider,
                        linked_[kYValue].edit}) {
    w->enable(!onOutline);
  }
}

void VRouletteUI::resetRecord() {
  RouletteParams defaults = kDefaultRouletteParams;
  defaults.itemArt = params_->itemArt;
  defaults.itemIndex = params_->itemIndex;
  defaults.dialogX = params_->dialogX;
  defaults.dialogY = params_->dialogY;
  *params_ = defaults;
  showRecord();
}

void VRouletteUI::toggleOptions() {
  ADMRect bounds = dialogBounds();
  if (optionsHidden_) {
    bounds.bottom += kOptionsHeight;
    optionsHidden_ = false;
    optionsLabel_->setText(text(kTemplateId, kHideOptionsText));
  } else {
    bounds.bottom -= kOptionsHeight;
    optionsHidden_ = true;
    optionsLabel_->setText(text(kTemplateId, kShowOptionsText));
  }
  setDialogBounds(bounds);
  triangle_->collapsed = optionsHidden_;
  triangle_->invalidate();
}

void VRouletteUI::updatePreview() {
  if (!params_->preview && !params_->previewRoulette) return;
  preview([&] {
    // The outline first, laid on the paths as they were before the filter replaces them.
    if (params_->previewRoulette) drawRoulettePreview(*params_, selection());
    if (params_->preview) applyToSelection(*params_, selection());
  });
}

void VRouletteUI::previewsChanged() {
  params_->preview = preview_->booleanValue() ? 1 : 0;
  params_->previewRoulette = previewRoulette_->booleanValue() ? 1 : 0;
  if (params_->preview || params_->previewRoulette) {
    updatePreview();
  } else {
    undoPreview();
    redrawDocument();
  }
}
