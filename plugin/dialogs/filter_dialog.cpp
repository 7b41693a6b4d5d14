/*
 * Carries a filter dialog from opening to its end and sees that previews are undone on the way
 * out. The kit calls init, which sets up the items, draws the first preview and places the dialog;
 * after that, widgets call itemChanged, which passes to the derived dialog's changed. That code
 * calls finish for OK or Cancel, while an exception leads to endWithException instead.
 */
#include "plugin/dialogs/filter_dialog.h"

#include "plugin/failure/failure.h"
#include "plugin/geometry/check.h"
#include "plugin/host/strings.h"
#include "plugin/host/suites.h"
#include "plugin/paths/path_art.h"

namespace {
// The name every filter dialog runs under.
constexpr const char* kDialogName = "zxc";
}  // namespace

KFilterDialog::KFilterDialog(HostPlugin plugin, FailedFirstPreview failedFirstPreview)
    : plugin_(plugin), failedFirstPreview_(failedFirstPreview) {
  // Gathered once, before the dialog opens; every preview of the run works on this same selection.
  collectSelectedPaths(selection_);
}

int32_t KFilterDialog::run(int32_t templateId) {
  return modal(plugin_, kDialogName, templateId, kADMModalDialogStyle, kADMNoDialogOptions);
}

HostErr KFilterDialog::init() {
  const HostErr error = KADMBaseDialog::init();
  // Nothing has been previewed yet, so there is nothing to take back.
  if (error != kNoErr) return error;
  try {
    setUp();
    firstPreview();
    placeDialog();
  } catch (...) {
    // The kit ends the run with ExTr; the document must not keep a preview that half ran.
    takeBackPreview();
    throw;
  }
  return kNoErr;
}

void KFilterDialog::firstPreview() {
  if (failedFirstPreview_ == FailedFirstPreview::kEndsTheRun) {
    // A failure passes through to init, which takes the preview back and rethrows.
    updatePreview();
    return;
  }
  try {
    updatePreview();
  } catch (...) {
    // If the undo or redraw itself throws, that exception does leave, and init ends the run even
    // under kOpensWithout.
    undoPreview();
    redrawDocument();
  }
}

int32_t KFilterDialog::itemChanged(int32_t itemId) {
  try {
    changed(itemId);
  } catch (...) {
    endWithException();
  }
  return 0;
}

void KFilterDialog::endWithException() {
  // takeBackPreview swallows its own failure, so endModal is still reached.
  takeBackPreview();
  if (dialogRef() != nullptr) sADMDialog()->endModal(dialogRef(), kDialogExceptionErr);
}

ADMItemRef KFilterDialog::item(int32_t itemId) const {
  ADMItemRef item = nullptr;
  checkHost(sADMDialog()->getItem(dialogRef(), itemId, &item));
  check(item != nullptr);
  return item;
}

KADMWidget* KFilterDialog::wrap(int32_t itemId) { return new KADMWidget(item(itemId), this); }

void KFilterDialog::setDefaultItem(int32_t itemId) { checkHost(sADMDialog()->setDefaultItem(dialogRef(), itemId)); }

void KFilterDialog::setCancelItem(int32_t itemId) { checkHost(sADMDialog()->setCancelItem(dialogRef(), itemId)); }

std::string KFilterDialog::text(int32_t list, int32_t index) const {
  return loadString(plugin_, list, index, kAlertTextMax);
}

ADMRect KFilterDialog::dialogBounds() const {
  ADMRect bounds{};
  checkHost(sADMDialog()->getBoundsRect(dialogRef(), &bounds));
  return bounds;
}

void KFilterDialog::setDialogBounds(const ADMRect& bounds) {
  checkHost(sADMDialog()->setBoundsRect(dialogRef(), &bounds));
}

void KFilterDialog::placeDialog() {
  // Only x is tested: -1 there means no stored place, whatever y holds.
  if (dialogX() != -1) checkHost(sADMDialog()->move(dialogRef(), dialogX(), dialogY()));
}

void KFilterDialog::storePosition() {
  // The dialog's local origin, converted in place to screen coordinates. dialogX and dialogY
  // return references, so the assignments write straight into the record.
  ADMPoint corner{0, 0};
  checkHost(sADMDialog()->localToScreenPoint(dialogRef(), &corner));
  dialogX() = corner.x;
  dialogY() = corner.y;
}

void KFilterDialog::finish(int32_t result) {
  // The position is read before endModal, while the dialog is still open. If a step throws during
  // changed, itemChanged ends the run with kDialogExceptionErr instead of result.
  undoPreview();
  storePosition();
  checkHost(sADMDialog()->endModal(dialogRef(), result));
}

void KFilterDialog::undoPreview() { checkHost(sUndo()->undoChanges()); }

void KFilterDialog::takeBackPreview() noexcept {
  try {
    undoPreview();
  } catch (...) {
    // The run ends with ExTr all the same.
  }
}

void KFilterDialog::redrawDocument() { checkHost(sDocument()->redrawDocument()); }
