// VRouletteUI: the dialog of "Roulette...". The size in a slider and an edit field; the shape
// popup ("Circle", "Crescent", "Selected Item"); the starting point, the traced point (on the
// outline at an offset, or at X and Y) and the path repetition in a lower area that a
// disclosure triangle shows and hides; "Flip"; "Reset"; and two previews that work alone or
// together: "Preview" shows the filter's result, "Preview roulette" the shape laid at the
// start of each path with a cross on the traced point.
//
// "Selected Item" rolls a closed path of the selection along the others; the dialog picks it
// as it opens (the first closed path of more than one anchor, when two or more paths are
// selected) and offers the entry only when there is one.
#pragma once

#include <cstdint>

#include "plugin/dialogs/adm_popup.h"
#include "plugin/dialogs/filter_dialog.h"
#include "plugin/filters/roulette/roulette_params.h"

class VRouletteUI : public KFilterDialog {
 public:
  static constexpr int32_t kTemplateId = 16050;

  // On the record copy, which the dialog reads and writes directly. Gathers the selection;
  // throws the host's code when that fails.
  VRouletteUI(HostPlugin plugin, RouletteParams* params);

 protected:
  void setUp() override;
  void changed(int32_t itemId) override;
  int32_t& dialogX() override { return params_->dialogX; }
  int32_t& dialogY() override { return params_->dialogY; }

 private:
  // A field shown twice: in a slider (times sliderScale) and in an edit field.
  struct LinkedValue {
    float RouletteParams::*field;
    float sliderScale;
    KADMWidget* slider;
    KADMWidget* edit;
  };
  static constexpr int kLinkedCount = 5;

  // Every item from the record.
  void showRecord();
  // Sets both items of the value from its field.
  void show(const LinkedValue& value);
  // The path object for "Selected Item" into itemArt and its place in the selection into
  // itemIndex; itemArt 0 when no path qualifies.
  void chooseItem();
  // With the traced point on the outline the offset items are enabled and X and Y disabled;
  // off it the other way round.
  void enablePointItems();
  // The record back to the defaults, and the items with it; the item chosen and the dialog's
  // place stay.
  void resetRecord();
  // Shows or hides the options below the separator: the dialog grows or shrinks by the
  // height they take.
  void toggleOptions();
  // While either preview is on: undo the last preview, draw the roulette preview, apply the
  // filter, redraw.
  void updatePreview() override;
  // The preview boxes into the record, then the preview, or with both off none.
  void previewsChanged();

  RouletteParams* params_;
  KADMWidget* ok_ = nullptr;
  KADMWidget* cancel_ = nullptr;
  KADMWidget* reset_ = nullptr;
  // Size, start point, offset, x and y.
  LinkedValue linked_[kLinkedCount]{};
  KADMPopup* shape_ = nullptr;
  KADMPopup* repetitions_ = nullptr;
  KADMWidget* ptOnRoulette_ = nullptr;
  KADMWidget* offsetLabel_ = nullptr;
  KADMWidget* xLabel_ = nullptr;
  KADMWidget* yLabel_ = nullptr;
  KADMWidget* flip_ = nullptr;
  KADMWidget* preview_ = nullptr;
  KADMWidget* previewRoulette_ = nullptr;
  KADMWidget* optionsLabel_ = nullptr;
  KADMDisclosureTriangle* triangle_ = nullptr;
  bool optionsHidden_ = false;
};
