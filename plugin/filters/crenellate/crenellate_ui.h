// VCrenellateUI: the dialog of "Crenellate...". Sliders with edit fields for the cell length
// and the shape's scale, height and skew, a popup for the shape kind, a pane that draws the
// shape, Preview and Reset; below a disclosure triangle, the options: the feature's offset,
// the shortest stretch crenellated, the line-on-curve mode and the variations along a stretch.
//
// With two or more paths selected, the first open one whose ends lie more than kShortestUserChord apart can
// be the shape itself (the type popup's last entry, "Selected path"); it is then left as it
// is while the others are crenellated.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "plugin/dialogs/adm_popup.h"
#include "plugin/dialogs/filter_dialog.h"
#include "plugin/filters/crenellate/crenellate_params.h"

class VCrenellatePreviewPaneA;

class VCrenellateUI : public KFilterDialog {
 public:
  static constexpr int32_t kTemplateId = 16010;
  // The options area's height: the dialog opens that much shorter, with the options hidden.
  static constexpr int32_t kOptionsHeight = 200;
  // The values shown in a slider and an edit field, and the variations along a stretch.
  static constexpr size_t kLinkedValues = 9;
  static constexpr size_t kVariationGroups = 3;

  // On the record copy, which the dialog reads and writes. Gathers the selected paths; throws
  // the host's code when that fails.
  VCrenellateUI(HostPlugin plugin, CrenellateParams* params);

 protected:
  void setUp() override;
  void changed(int32_t itemId) override;
  int32_t& dialogX() override { return params_->dialogX; }
  int32_t& dialogY() override { return params_->dialogY; }

 private:
  // A value shown twice, in a slider and an edit field.
  struct Linked {
    KADMWidget* slider = nullptr;
    KADMWidget* edit = nullptr;
  };
  // A variation along the stretch: its check box, and the label, slider and edit field that
  // it enables.
  struct Variation {
    KADMWidget* checkBox = nullptr;
    KADMWidget* label = nullptr;
  };

  // The path to use as the shape of "Selected path": with more than one path selected, the
  // first open one with two anchors or more whose first and last lie more than
  // kShortestUserChord apart; 0 when there is none.
  HostArt findUserPath() const;
  // Shows or hides the options area: the dialog grows or shrinks by kOptionsHeight.
  void toggleOptions();
  // The main values, the options and the line mode back to their defaults; the kind, the end
  // values and the preview box stay.
  void reset();
  void updatePreview() override;
  // Sets both items of linked value i from its field.
  void show(size_t i);
  // The field of linked value i from the item the user changed, then the other item from
  // the field.
  void take(size_t i, KADMWidget* from);
  void enableVariation(size_t i);
  void redrawPane();

  CrenellateParams* params_;
  KADMWidget* ok_ = nullptr;
  KADMWidget* cancel_ = nullptr;
  KADMWidget* reset_ = nullptr;
  KADMWidget* previewBox_ = nullptr;
  KADMWidget* optionsLabel_ = nullptr;
  KADMDisclosureTriangle* triangle_ = nullptr;
  KADMPopup* typePopup_ = nullptr;
  KADMPopup* lineModePopup_ = nullptr;
  VCrenellatePreviewPaneA* pane_ = nullptr;
  std::array<Linked, kLinkedValues> linked_{};
  std::array<Variation, kVariationGroups> variations_{};
  bool optionsCollapsed_ = false;
};
