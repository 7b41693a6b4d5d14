// BaseADMDialog: ties an object of the plug-in to a dialog of the dialog manager. The dialog's
// procedures forward to the object's virtual operations, which a filter dialog overrides.
//
// Ownership: a modal dialog's object belongs to its caller (it may live on the stack) and
// outlives the run; a non-modal one, made by create, must be made with new and is deleted by
// the dialog's destroy procedure, when the dialog is destroyed.
//
// Failures of the suites are thrown as their HostErr codes; no exception leaves a procedure
// (one thrown by an override ends a modal run with kDialogExceptionErr).
#pragma once

#include <cstdint>

#include "platform/sdk/adm_types.h"

class BaseADMDialog {
 public:
  BaseADMDialog() = default;
  BaseADMDialog(const BaseADMDialog&) = delete;
  BaseADMDialog& operator=(const BaseADMDialog&) = delete;

  // The virtual operations, in the order of their slots.

  // 1. Installs the dialog's draw, track, notify and destroy procedures, which forward to this
  //    object; returns kNoErr. Called once the dialog is built; an override calls it first.
  virtual HostErr init();
  // 2-4. The dialog manager's default drawing, tracking and notification.
  virtual void draw(ADMDrawerRef drawer);
  virtual void track(ADMTrackerRef tracker);
  virtual void notify(ADMNotifierRef notifier);
  // 5. Called by the destroy procedure before the object lets go of the dialog; does nothing.
  virtual void destroyHook();
  // 6. When a dialog exists and the object is not modal: removes the procedures and the user
  //    data and destroys the dialog. Never throws.
  virtual ~BaseADMDialog();
  // 7. Builds a non-modal dialog from template templateId with this object as its user data;
  //    returns it. Throws the code of a failure (then the object is still the caller's).
  virtual ADMDialogRef create(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                              int32_t options);
  // 8. Sets the modal flag and runs the dialog modally with this object as its user data;
  //    returns the result the dialog was ended with, or the code that kept it from running.
  virtual int32_t modal(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                        int32_t options);
  // 9. The same for a pop-up modal dialog.
  virtual int32_t popupModal(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                             int32_t options);

  // The dialog, null until the init procedure ran and again once the dialog is destroyed.
  ADMDialogRef dialogRef() const { return dialog_; }
  bool isModal() const { return modal_; }

 private:
  struct Procedures;
  friend struct Procedures;
  int32_t runModal(bool popup, HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                   int32_t options);

  ADMDialogRef dialog_ = nullptr;
  bool modal_ = false;
};
