/*
 * Connects a dialog to a C++ object by keeping the object's pointer as the dialog's user data.
 * Both create and the modal runs pass that pointer together with one init procedure, which records
 * the dialog and lets the object install the other procedures. Later callbacks look the object up
 * and call its operations, whose base versions mostly hand the work to the suite's defaults. The
 * dialog reference and the modal flag decide who ends what: the destroy procedure deletes a
 * non-modal object, and the destructor of such an object destroys a dialog it still holds.
 */
#include "platform/sdk/kit/base_adm_dialog.h"

#include "platform/sdk/kit/adm_kit_suites.h"
#include "platform/sdk/kit/procedure_guard_p.h"

// The dialog's procedures: each finds the object through the dialog's user data.
struct BaseADMDialog::Procedures {
  static BaseADMDialog& object(ADMDialogRef dialog) {
    void* data = nullptr;
    admCheck(admKitSuites().dialog->getUserData(dialog, &data));
    // Null is what the destructor of a non-modal object leaves behind, so there is no object to
    // forward to.
    if (data == nullptr) throw HostErr{kBadParameterErr};
    return *static_cast<BaseADMDialog*>(data);
  }

  static HostErr init(ADMDialogRef dialog) {
    return guardProcedure([&] {
      BaseADMDialog& self = object(dialog);
      // Recorded before init() runs, because init() passes dialog_ to the suite's setters.
      self.dialog_ = dialog;
      return self.init();
    });
  }

  static HostErr draw(ADMDialogRef dialog, ADMDrawerRef drawer) {
    return guardProcedure([&] {
      BaseADMDialog& self = object(dialog);
      // A call for a dialog the object does not hold, as after the destroy procedure let go of it,
      // draws nothing and still returns kNoErr.
      if (self.dialog_ == dialog) self.draw(drawer);
      return HostErr{kNoErr};
    });
  }

  static HostErr track(ADMDialogRef dialog, ADMTrackerRef tracker) {
    return guardProcedure([&] {
      BaseADMDialog& self = object(dialog);
      if (self.dialog_ == dialog) self.track(tracker);
      return HostErr{kNoErr};
    });
  }

  static HostErr notify(ADMDialogRef dialog, ADMNotifierRef notifier) {
    return guardProcedure([&] {
      object(dialog).notify(notifier);
      return HostErr{kNoErr};
    });
  }

  static HostErr destroy(ADMDialogRef dialog) {
    return guardProcedure([&] {
      BaseADMDialog& self = object(dialog);
      // The hook runs while dialog_ is still set, so an override can reach the dialog through
      // dialogRef().
      self.destroyHook();
      // Letting go of the dialog first keeps the destructor from destroying it a second time.
      self.dialog_ = nullptr;
      // A modal object belongs to its caller and may live on the stack, so it must not be deleted
      // here. After the delete, self is gone and nothing may touch it.
      if (!self.modal_) delete &self;
      return HostErr{kNoErr};
    });
  }
};

HostErr BaseADMDialog::init() {
  const ADMDialogSuite& suite = *admKitSuites().dialog;
  admCheck(suite.setDrawProc(dialog_, Procedures::draw));
  admCheck(suite.setTrackProc(dialog_, Procedures::track));
  admCheck(suite.setNotifyProc(dialog_, Procedures::notify));
  admCheck(suite.setDestroyProc(dialog_, Procedures::destroy));
  return kNoErr;
}

void BaseADMDialog::draw(ADMDrawerRef drawer) { admCheck(admKitSuites().dialog->defaultDraw(dialog_, drawer)); }

void BaseADMDialog::track(ADMTrackerRef tracker) {
  admCheck(admKitSuites().dialog->defaultTrack(dialog_, tracker));
}

void BaseADMDialog::notify(ADMNotifierRef notifier) {
  admCheck(admKitSuites().dialog->defaultNotify(dialog_, notifier));
}

void BaseADMDialog::destroyHook() {}

BaseADMDialog::~BaseADMDialog() {
  if (dialog_ == nullptr || modal_) return;
  try {
    const ADMDialogSuite& suite = *admKitSuites().dialog;
    // Failures are of no use here: the dialog goes either way.
    suite.setDrawProc(dialog_, nullptr);
    suite.setTrackProc(dialog_, nullptr);
    suite.setNotifyProc(dialog_, nullptr);
    // Must come before destroy: with this procedure still set, destroying the dialog would lead
    // back to this object and delete it again.
    suite.setDestroyProc(dialog_, nullptr);
    suite.setUserData(dialog_, nullptr);
    suite.destroy(dialog_);
  } catch (...) {
    // Without suites there is no dialog manager left to tell.
  }
}

ADMDialogRef BaseADMDialog::create(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                                   int32_t options) {
  // Set before the suite is called, because the destroy procedure reads the flag to decide whether
  // to delete the object.
  modal_ = false;
  ADMDialogRef dialog = nullptr;
  const HostErr error = admKitSuites().dialog->create(plugin, name, templateId, style, Procedures::init, this,
                                                      options, &dialog);
  if (error != kNoErr) {
    dialog_ = nullptr;  // a dialog whose init failed is gone again
    throw error;
  }
  return dialog;
}

int32_t BaseADMDialog::runModal(bool popup, HostPlugin plugin, const char* name, int32_t templateId,
                                int32_t style, int32_t options) {
  modal_ = true;
  int32_t result = 0;
  HostErr error = kNoErr;
  try {
    const ADMDialogSuite& suite = *admKitSuites().dialog;
    error = (popup ? suite.popupModal : suite.modal)(plugin, name, templateId, style, Procedures::init, this,
                                                     options, &result);
  } catch (HostErr missing) {
    // Missing suites become a return value here, whereas create lets the exception through.
    error = missing;
  }
  dialog_ = nullptr;  // the run is over, whether or not the destroy procedure ran
  // One number carries both outcomes: a run ended with result 1 and kNoErr returns 1, while a run
  // refused with kBadParameterErr returns that code and drops result.
  return error != kNoErr ? error : result;
}

int32_t BaseADMDialog::modal(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                             int32_t options) {
  return runModal(false, plugin, name, templateId, style, options);
}

int32_t BaseADMDialog::popupModal(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                                  int32_t options) {
  return runModal(true, plugin, name, templateId, style, options);
}
