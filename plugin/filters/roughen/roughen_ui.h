// VPolarNoiseUI: the dialog of "Roughen...". The size and the detail each have a slider on a
// square-law scale (fine steps where small values matter) and an edit field; the direction
// mode is a group of three radio buttons, with an angle slider and edit field that only the
// fixed direction uses; check boxes for "Preview", "Selected", "Smooth" and "Centre varies".
// Every change reruns the preview while "Preview" is on.
//
// A failure of the first preview, the one the dialog draws as it opens, is taken back and the
// dialog opens without it; any later failure ends the run with ExTr (KFilterDialog).
#pragma once

#include <cstdint>

#include "plugin/dialogs/filter_dialog.h"
#include "plugin/filters/roughen/roughen_params.h"

class VPolarNoiseUI : public KFilterDialog {
 public:
  static constexpr int32_t kTemplateId = 16110;

  // On the record copy, which the dialog reads and writes directly. Gathers the selection;
  // throws the host's code when that fails.
  VPolarNoiseUI(HostPlugin plugin, RoughenParams* params);

 protected:
  void setUp() override;
  void changed(int32_t itemId) override;
  // While "Preview" is on: undo the last preview, roughen the selection, redraw.
  void updatePreview() override;
  int32_t& dialogX() override { return params_->dialogX; }
  int32_t& dialogY() override { return params_->dialogY; }

 private:
  // The angle items serve the fixed direction only, "Centre varies" the centre mode only; an
  // unknown mode leaves them as they are.
  void enableAngleItems();
  // "Preview" switched on or off.
  void previewChanged();
  // A check box of the record: its field becomes the box's state, then the preview.
  void flagChanged(uint8_t& field, const KADMWidget* box);
  void angleTypeChanged(int32_t angleType);

  RoughenParams* params_;
  KADMWidget* ok_ = nullptr;
  KADMWidget* cancel_ = nullptr;
  KADMWidget* sizeSlider_ = nullptr;
  KADMWidget* sizeEdit_ = nullptr;
  KADMWidget* detailSlider_ = nullptr;
  KADMWidget* detailEdit_ = nullptr;
  KADMWidget* angleLabel_ = nullptr;
  KADMWidget* angleSlider_ = nullptr;
  KADMWidget* angleEdit_ = nullptr;
  KADMWidget* tangent_ = nullptr;
  KADMWidget* centre_ = nullptr;
  KADMWidget* fixed_ = nullptr;
  KADMWidget* selected_ = nullptr;
  KADMWidget* preview_ = nullptr;
  KADMWidget* smooth_ = nullptr;
  KADMWidget* centreVaries_ = nullptr;
};
