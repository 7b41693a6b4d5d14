// KFilterDialog: what every filter dialog shares. It holds the selected path objects the
// preview works on, and gives the protocol: as the dialog opens, its items are set up, the
// first preview drawn and the dialog placed; OK and Cancel take the preview back, keep the
// dialog's place and end the run; a failure while the user works ends the run with ExTr and
// takes the preview back first, so the document is never left half-changed; a preview is
// undo, build the filter, apply, redraw.
//
// A dialog derived from it lays its items out in setUp, draws its preview in updatePreview and
// answers the user in changed, a switch on the item number. Its run: construct it on the
// record copy, call run.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/sdk/types.h"
#include "plugin/dialogs/adm_base_dialog.h"
#include "plugin/dialogs/adm_widget.h"
#include "plugin/paths/karray.h"

class KFilterDialog : public KADMBaseDialog {
 public:
  // What a failure of the first preview, the one drawn as the dialog opens, does: end the run
  // with ExTr, or open the dialog without the preview. Either way, what it wrote is taken back.
  enum class FailedFirstPreview { kEndsTheRun, kOpensWithout };

  // Gathers the selected path objects. Throws the host's code when that fails.
  explicit KFilterDialog(HostPlugin plugin, FailedFirstPreview failedFirstPreview = FailedFirstPreview::kEndsTheRun);
  ~KFilterDialog() override = default;

  // Runs the dialog of this template modally; 0 (OK), kCancelErr, kDialogExceptionErr, or the
  // code of a dialog that could not be built.
  int32_t run(int32_t templateId);

  // The base's init, setUp, the first preview (as FailedFirstPreview says), placeDialog. A
  // failure takes back any preview drawn and ends the run with ExTr.
  HostErr init() final;
  // changed(itemId); a failure takes back the preview and ends the run with ExTr.
  int32_t itemChanged(int32_t itemId) final;

 protected:
  // Wraps the dialog's items and sets them from the record.
  virtual void setUp() = 0;
  // While the dialog's preview is on: one preview (below) of the record as it is now.
  virtual void updatePreview() = 0;
  // The user changed the item.
  virtual void changed(int32_t itemId) = 0;
  // Where the record keeps the dialog's place on the screen.
  virtual int32_t& dialogX() = 0;
  virtual int32_t& dialogY() = 0;

  HostPlugin plugin() const { return plugin_; }
  const KArray<HostArt>& selection() const { return selection_; }

  ADMItemRef item(int32_t itemId) const;
  // A widget on the item, owned by the item.
  KADMWidget* wrap(int32_t itemId);
  void setDefaultItem(int32_t itemId);
  void setCancelItem(int32_t itemId);
  // Text of the string table, list + index, at most 255 bytes.
  std::string text(int32_t list, int32_t index) const;

  ADMRect dialogBounds() const;
  void setDialogBounds(const ADMRect& bounds);
  // Moves the dialog where the record says it was left, unless it was never placed (x = -1).
  void placeDialog();
  // Keeps the screen position of the dialog's top-left corner in the record.
  void storePosition();

  // OK (result 0) or Cancel (kCancelErr): takes the preview back, keeps the place, ends.
  void finish(int32_t result);
  // Takes back what previews changed in the document during this message.
  void undoPreview();
  // The same after a failure, which ends the run with ExTr whatever this does: never throws.
  void takeBackPreview() noexcept;
  void redrawDocument();
  // One preview: undo the last, apply (which builds the filter and applies it to the
  // selection), redraw.
  template <typename Apply>
  void preview(Apply apply) {
    undoPreview();
    apply();
    redrawDocument();
  }

 private:
  void firstPreview();
  void endWithException();

  HostPlugin plugin_;
  FailedFirstPreview failedFirstPreview_;
  KArray<HostArt> selection_;
};

// The filter table's dialog runner: a dialog of type Dialog on a typed copy of the record
// bytes, written back whatever the result (the caller keeps them only on OK).
template <typename Dialog, typename Params>
HostErr runFilterDialog(HostPlugin plugin, void* record) {
  Params params;
  std::memcpy(&params, record, sizeof params);
  int32_t result = 0;
  {
    Dialog dialog(plugin, &params);
    result = dialog.run(Dialog::kTemplateId);
  }
  std::memcpy(record, &params, sizeof params);
  return result;
}
