/*
 * Runs the Crenellate dialog on one shared parameter block: setUp wraps the template's items and
 * fills them from the block, and changed then stores edits in it and refreshes the pane and the
 * document preview. The table kLinked ties each slider to its edit field and kVariations ties
 * check boxes to end values, so setUp, changed and reset walk those tables by row. The pane holds
 * the same block pointer, so a field must be stored before the pane is redrawn or the preview is
 * run.
 */
#include "plugin/filters/crenellate/crenellate_ui.h"

#include <iterator>

#include "plugin/failure/failure.h"
#include "plugin/filters/crenellate/crenellate_apply.h"
#include "plugin/filters/crenellate/crenellate_preview_pane.h"
#include "plugin/geometry/point.h"
#include "plugin/host/suites.h"
#include "plugin/paths/path_art.h"

namespace {
// Items of template 16010.
constexpr int32_t kOkItem = 1;
constexpr int32_t kCancelItem = 2;
constexpr int32_t kResetItem = 15;
constexpr int32_t kOptionsLabelItem = 16;
constexpr int32_t kTriangleItem = 17;
constexpr int32_t kPreviewItem = 18;
constexpr int32_t kPaneItem = 19;
constexpr int32_t kTypeItem = 21;
constexpr int32_t kLineModeItem = 31;
constexpr int32_t kVerticalSeparatorItem = 22;
constexpr int32_t kHorizontalSeparatorItems[] = {23, 32};

// The popups' menus: the shape kinds in kind order, and the line modes.
constexpr int32_t kTypeMenu = 16010;
constexpr int32_t kLineModeMenu = 16011;

// Texts of the dialog's string list, after the template's number.
constexpr int32_t kPreviewText = 1;
constexpr int32_t kShowOptionsText = 2;
constexpr int32_t kHideOptionsText = 9;
constexpr int32_t kResetText = 10;

// One row of kLinked. The slider's range is minimum and maximum times sliderScale: scaleX runs
// from 0 to 2 at scale 100, so its slider runs from 0 to 200 and a field of 1.5 sits at 150.
struct LinkedValue {
  int32_t slider, edit;
  float CrenellateParams::*field;
  float minimum, maximum;  // of the field, as the edit field shows it
  float sliderScale;       // the slider shows the field times this (100: in per cent)
  int32_t decimals;        // of the edit field
  bool shapesCell;         // the pane draws it, so a change redraws the pane
};

// The values shown twice; the first kResetValues are those Reset restores.
constexpr LinkedValue kLinked[] = {
    {4, 5, &CrenellateParams::distance, 5, 500, 1, 1, false},
    {7, 8, &CrenellateParams::scaleX, 0, kDialogScaleXMaximum, 100, 2, true},
    {10, 11, &CrenellateParams::scaleY, -kDialogScaleYMaximum, kDialogScaleYMaximum, 1, 1, true},
    {13, 14, &CrenellateParams::skewX, -kDialogSkewXMaximum, kDialogSkewXMaximum, 100, 2, true},
    {25, 26, &CrenellateParams::offsetX, -0.5f, 0.5f, 100, 2, true},
    {28, 29, &CrenellateParams::dontDoUnder, 0, 500, 1, 2, false},
    {36, 37, &CrenellateParams::scaleXEnd, 0, kDialogScaleXMaximum, 100, 2, false},
    {40, 41, &CrenellateParams::scaleYEnd, -kDialogScaleYMaximum, kDialogScaleYMaximum, 1, 1, false},
    {44, 45, &CrenellateParams::skewXEnd, -kDialogSkewXMaximum, kDialogSkewXMaximum, 100, 2, false},
};
// Counted from the top of kLinked: 6 takes in distance to dontDoUnder and stops before scaleXEnd,
// so moving a row changes what Reset restores.
constexpr size_t kResetValues = 6;
// Where init wraps them: the main values first, dontDoUnder after the popups and the preview
// box, the end values with their variations.
constexpr size_t kMainValues = 5;
// An index into kLinked, not a count like kMainValues; both depend on the order of the rows.
constexpr size_t kDontDoUnderValue = 5;

// A check box with the end value it switches; value must be the row of the matching end field, as
// row 6 is scaleXEnd for varyScaleX.
struct VariationGroup {
  int32_t checkBox, label;
  uint8_t CrenellateParams::*on;
  size_t value;  // its end value in kLinked
  int32_t checkBoxText, labelText;
};

constexpr VariationGroup kVariations[] = {
    {34, 35, &CrenellateParams::varyScaleX, 6, 3, 4},
    {38, 39, &CrenellateParams::varyScaleY, 7, 5, 6},
    {42, 43, &CrenellateParams::varySkewX, 8, 7, 8},
};
// linked_ and variations_ are sized by the header's constants but indexed by the rows of these
// tables, so a row added without raising the constant fails to build instead of running past the
// array.
static_assert(std::size(kLinked) == VCrenellateUI::kLinkedValues);
static_assert(std::size(kVariations) == VCrenellateUI::kVariationGroups);
}  // namespace

VCrenellateUI::VCrenellateUI(HostPlugin plugin, CrenellateParams* params) : KFilterDialog(plugin), params_(params) {}

// The order matters: show, take and enableVariation use the widget pointers of their row, which
// are null until wrapLinked has run for it, and toggleOptions needs the label and the triangle.
void VCrenellateUI::setUp() {
  ok_ = wrap(kOkItem);
  cancel_ = wrap(kCancelItem);
  setCancelItem(kCancelItem);
  reset_ = wrap(kResetItem);
  reset_->setText(text(kTemplateId, kResetText));

  const auto wrapLinked = [&](size_t i) {
    const LinkedValue& v = kLinked[i];
    linked_[i].slider = wrap(v.slider);
    linked_[i].slider->setRange(v.minimum * v.sliderScale, v.maximum * v.sliderScale);
    linked_[i].edit = wrap(v.edit);
    linked_[i].edit->setDecimals(v.decimals);
    linked_[i].edit->setRange(v.minimum, v.maximum);
    show(i);
  };
  for (size_t i = 0; i < kMainValues; ++i) wrapLinked(i);

  typePopup_ = new KADMPopup(item(kTypeItem), this, kTypeMenu);
  typePopup_->selectNumber(params_->crenellateType);
  lineModePopup_ = new KADMPopup(item(kLineModeItem), this, kLineModeMenu);
  lineModePopup_->selectNumber(params_->lineMode);
  // A failure of the pane's drawing, outside itemChanged, takes the preview back itself.
  pane_ = new VCrenellatePreviewPaneA(item(kPaneItem), params_, [this] { takeBackPreview(); });
  previewBox_ = wrap(kPreviewItem);
  previewBox_->setText(text(kTemplateId, kPreviewText));
  previewBox_->setBooleanValue(params_->preview != 0);
  wrapLinked(kDontDoUnderValue);

  // Searched afresh at every opening: a path kept from an earlier run may be gone.
  params_->userPath = findUserPath();
  if (params_->userPath == 0) {
    typePopup_->disableNumber(kCrenellateSelectedPath);
    // A record still at "Selected path" (a run that failed before the block went back to
    // Spike) has no shape to draw now.
    if (params_->crenellateType == kCrenellateSelectedPath) {
      params_->crenellateType = kCrenellateSpike;
      // The popup was set from the block further up, so it has to follow the field to Spike here.
      typePopup_->selectNumber(kCrenellateSpike);
    }
  }

  optionsLabel_ = wrap(kOptionsLabelItem);
  optionsLabel_->setText(text(kTemplateId, kShowOptionsText));
  triangle_ = new KADMDisclosureTriangle(item(kTriangleItem), this);
  // toggleOptions flips this flag, so starting from false makes its first call the collapsing one,
  // which takes kOptionsHeight off the dialog.
  optionsCollapsed_ = false;
  toggleOptions();

  for (size_t i = 0; i < std::size(kVariations); ++i) {
    const VariationGroup& g = kVariations[i];
    variations_[i].checkBox = wrap(g.checkBox);
    variations_[i].checkBox->setText(text(kTemplateId, g.checkBoxText));
    variations_[i].checkBox->setBooleanValue(params_->*g.on != 0);
    variations_[i].label = wrap(g.label);
    variations_[i].label->setText(text(kTemplateId, g.labelText));
    wrapLinked(g.value);
    // Comes after the label and the end value are wrapped, because it enables or disables them
    // from the block's flag.
    enableVariation(i);
  }

  // The group boxes become thin lines: the vertical one along its left edge, the horizontal
  // ones just below their bottom edges, where the vertical one ends.
  KADMWidget* vertical = wrap(kVerticalSeparatorItem);
  ADMRect bounds = vertical->bounds();
  bounds.right = bounds.left + 1;
  vertical->setBounds(bounds);
  for (const int32_t itemId : kHorizontalSeparatorItems) {
    KADMWidget* horizontal = wrap(itemId);
    bounds = horizontal->bounds();
    bounds.top = bounds.bottom + 1;
    horizontal->setBounds(bounds);
  }

}

// The switch handles the single items; other ids are looked up in kLinked, then in kVariations,
// and an id found in neither is ignored.
void VCrenellateUI::changed(int32_t itemId) {
  switch (itemId) {
    case kOkItem:
      finish(kNoErr);
      return;
    case kCancelItem:
      finish(kCancelErr);
      return;
    case kPreviewItem:
      params_->preview = previewBox_->booleanValue() ? 1 : 0;
      if (params_->preview) {
        updatePreview();
      } else {
        // updatePreview returns at once when the flag is 0, so switching the box off has to take
        // the preview back here.
        undoPreview();
        redrawDocument();
      }
      return;
    case kResetItem:
      reset();
      return;
    case kTriangleItem:
      toggleOptions();
      return;
    case kTypeItem:
      params_->crenellateType = typePopup_->selectedNumber();
      redrawPane();
      updatePreview();
      return;
    case kLineModeItem:
      // The shape of the cell does not depend on the line mode, so the pane is left alone.
      params_->lineMode = lineModePopup_->selectedNumber();
      updatePreview();
      return;
    default:
      break;
  }
  for (size_t i = 0; i < std::size(kLinked); ++i) {
    if (itemId == kLinked[i].slider || itemId == kLinked[i].edit) {
      take(i, itemId == kLinked[i].slider ? linked_[i].slider : linked_[i].edit);
      // scaleX redraws the pane, for example; distance and the end values do not, since the cell
      // is built without them.
      if (kLinked[i].shapesCell) redrawPane();
      updatePreview();
      return;
    }
  }
  for (size_t i = 0; i < std::size(kVariations); ++i) {
    if (itemId == kVariations[i].checkBox) {
      params_->*kVariations[i].on = variations_[i].checkBox->booleanValue() ? 1 : 0;
      enableVariation(i);
      updatePreview();
      return;
    }
  }
}

// Two paths are the minimum because applyToSelection leaves the shape path out of its targets, so
// a single path would leave nothing to crenellate.
HostArt VCrenellateUI::findUserPath() const {
  if (selection().count() < 2) return 0;
  for (const HostArt art : selection()) {
    bool closed = false;
    const KArray<HostPathSegment> anchors = readSegments(art, closed);
    if (closed || anchors.count() < 2) continue;
    const HostPoint first = anchors.at(0).p;
    const HostPoint last = anchors.at(anchors.count() - 1).p;
    // Strictly greater, while KCrenellationSelectedPath also accepts a chord of exactly 5: ends at
    // (0, 0) and (3, 4) are 5 apart and are passed over, (0, 0) and (6, 8) are 10 apart and are
    // taken.
    if (distance(KPoint{first.x, first.y}, KPoint{last.x, last.y}) > kShortestUserChord) return art;
  }
  return 0;
}

// Moves only the bottom edge, by the same amount both ways, so two calls give the old size back.
void VCrenellateUI::toggleOptions() {
  ADMRect bounds = dialogBounds();
  if (optionsCollapsed_) {
    bounds.bottom += kOptionsHeight;
    optionsCollapsed_ = false;
    optionsLabel_->setText(text(kTemplateId, kHideOptionsText));
  } else {
    bounds.bottom -= kOptionsHeight;
    optionsCollapsed_ = true;
    optionsLabel_->setText(text(kTemplateId, kShowOptionsText));
  }
  setDialogBounds(bounds);
  triangle_->collapsed = optionsCollapsed_;
  triangle_->invalidate();
}

void VCrenellateUI::reset() {
  for (size_t i = 0; i < kResetValues; ++i) {
    params_->*kLinked[i].field = kDefaultCrenellateParams.*kLinked[i].field;
    show(i);
  }
  params_->lineMode = kDefaultCrenellateParams.lineMode;
  lineModePopup_->selectNumber(params_->lineMode);
  for (size_t i = 0; i < std::size(kVariations); ++i) {
    params_->*kVariations[i].on = 0;
    variations_[i].checkBox->setBooleanValue(false);
    // Reads the flag just cleared and so disables the end value's items; the number itself stays
    // in the block for when the box is ticked again.
    enableVariation(i);
  }
  redrawPane();
  updatePreview();
}

// Does nothing while the preview box is off, so callers need not test the flag; otherwise it
// applies the block as it stands now.
void VCrenellateUI::updatePreview() {
  if (!params_->preview) return;
  preview([&] { applyToSelection(*params_, selection()); });
}

// Goes from the block to the items: a skewX of -0.5 puts the slider at -50 and the edit field at
// -0.5.
void VCrenellateUI::show(size_t i) {
  const LinkedValue& v = kLinked[i];
  linked_[i].slider->setFloatValue(params_->*v.field * v.sliderScale);
  linked_[i].edit->setFloatValue(params_->*v.field);
}

// The item being edited is not written back to. A scaleX slider at 75 stores 75 / 100 = 0.75 and
// puts 0.75 in the edit field; 0.75 typed there moves the slider to 75.
void VCrenellateUI::take(size_t i, KADMWidget* from) {
  const LinkedValue& v = kLinked[i];
  const float value = from->floatValue();
  if (from == linked_[i].edit) {
    params_->*v.field = value;
    linked_[i].slider->setFloatValue(value * v.sliderScale);
  } else {
    params_->*v.field = value / v.sliderScale;
    linked_[i].edit->setFloatValue(params_->*v.field);
  }
}

// The flag in the block decides, not the check box, so the field must be set before the call. For
// i = 0 the end value is row 6, items 36 and 37.
void VCrenellateUI::enableVariation(size_t i) {
  const bool on = params_->*kVariations[i].on != 0;
  variations_[i].label->enable(on);
  linked_[kVariations[i].value].slider->enable(on);
  linked_[kVariations[i].value].edit->enable(on);
}

// The pane reads the block when its draw runs, so nothing is passed along here.
void VCrenellateUI::redrawPane() { checkHost(sADMItem()->invalidate(pane_->itemRef())); }
