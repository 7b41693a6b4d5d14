/* Dialogs: built from a dialog template of the plug-in's resources, run modally until ended,
   their default and cancel items, procedures, user data and placement.

   A dialog is laid out from its template's dialog units with the metrics of the template's
   font. One horizontal dialog unit is a quarter of the font's average character width, one
   vertical unit an eighth of its height; for "MS Sans Serif" 8 these base units are 6 and 13
   pixels, so a 50 x 14 button is 75 x 23 pixels. Other fonts are measured as "MS Sans Serif"
   scaled by their point size; a template without a font uses the system font's 8 and 16.
   Each of x, y, width and height is converted on its own and rounded to the nearest pixel.
   A dialog opens centred on the screen; moving it or setting its bounds keeps it on the
   screen where it fits (its top-left corner is pushed back inside).

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a dialog the host does not know (null included), a null pointer, a
     style or options other than 0, a template number outside 1 to 65535, a coordinate beyond
     +-1000000, a template the dialog manager cannot build (an unknown control class, a button
     style it does not offer, a font size outside 1 to 72), an operation that needs a modal
     dialog on one that is not (endModal) or the reverse (destroy);
   - kNotFoundErr: a plug-in whose resources the host does not know, a template the
     resources do not hold, an item number the dialog does not hold;
   - kOutOfMemoryErr.
   The host keeps a text describing the last failure for its user. */
#ifndef TARQUEL_SDK_ADM_DIALOG_SUITE_H
#define TARQUEL_SDK_ADM_DIALOG_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMDialogSuite "ADM Dialog Suite"
#define kADMDialogSuiteVersion 10

/* The one dialog style and options value. */
enum { kADMModalDialogStyle = 0, kADMNoDialogOptions = 0 };

typedef struct ADMDialogSuite {
  /* Builds dialog templateId of the plug-in's resources, sets its user data, calls init with
     it, shows it and hands the user's actions to its items until endModal is called; then
     destroys it (the dialog's destroy procedure first, then each item's in template order)
     and sets *result to the value given to endModal. When the user closes the dialog without
     ending it, its cancel item is clicked, and a dialog still open then ends with
     kCancelErr. A failing procedure ends the run with its code as *result
     (kDialogExceptionErr for an exception); when init fails, the dialog's own destroy
     procedure is not called. The return value is non-zero only when the dialog could not be
     built; *result is then 0. name is kept for the dialog group suite. */
  HostErr (*modal)(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                   ADMDialogInitProc init, void* userData, int32_t options, int32_t* result);
  /* The same for a pop-up dialog: a front end shows it without a title bar, and clicking
     outside it closes it as the close box does. */
  HostErr (*popupModal)(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                        ADMDialogInitProc init, void* userData, int32_t options,
                        int32_t* result);
  /* Builds a non-modal dialog, sets its user data and calls init; *dialog is the dialog, which
     stays open until destroy. When init fails, the dialog is taken down again (its items'
     destroy procedures run, its own does not), *dialog is null and init's code is returned
     (kDialogExceptionErr for an exception). */
  HostErr (*create)(HostPlugin plugin, const char* name, int32_t templateId, int32_t style,
                    ADMDialogInitProc init, void* userData, int32_t options,
                    ADMDialogRef* dialog);
  /* Destroys a non-modal dialog: its destroy procedure, then its items'. Called from one of
     its own procedures, the dialog goes once the user's action is handled. */
  HostErr (*destroy)(ADMDialogRef dialog);
  /* Ends the modal run of the dialog once the current action is handled, with result; a
     later call before then replaces the result, but never the code of a failed procedure. */
  HostErr (*endModal)(ADMDialogRef dialog, int32_t result);

  /* The plug-in that made the dialog. */
  HostErr (*getPluginRef)(ADMDialogRef dialog, HostPlugin* plugin);
  /* The item with this template number; *item is null when the dialog holds none. */
  HostErr (*getItem)(ADMDialogRef dialog, int32_t itemId, ADMItemRef* item);
  /* Enter acts on the default item and Escape on the cancel item; 0 sets none. The default
     item starts as the template's first default push button, the cancel item as none. */
  HostErr (*setDefaultItem)(ADMDialogRef dialog, int32_t itemId);
  HostErr (*setCancelItem)(ADMDialogRef dialog, int32_t itemId);

  HostErr (*setUserData)(ADMDialogRef dialog, void* userData);
  HostErr (*getUserData)(ADMDialogRef dialog, void** userData);
  /* A null procedure restores the default behaviour. */
  HostErr (*setDrawProc)(ADMDialogRef dialog, ADMDialogDrawProc proc);
  HostErr (*setTrackProc)(ADMDialogRef dialog, ADMDialogTrackProc proc);
  HostErr (*setNotifyProc)(ADMDialogRef dialog, ADMDialogNotifyProc proc);
  HostErr (*setDestroyProc)(ADMDialogRef dialog, ADMDialogDestroyProc proc);

  /* The standard dialog background and frame. */
  HostErr (*defaultDraw)(ADMDialogRef dialog, ADMDrawerRef drawer);
  /* Enter clicks the default item and Escape the cancel item, when that item is enabled and
     visible; other keys do nothing. */
  HostErr (*defaultTrack)(ADMDialogRef dialog, ADMTrackerRef tracker);
  /* In a modal run, a committed change ("ADM User Changed Notifier") of the default or the
     cancel item ends the run with that item's number; nothing else happens. */
  HostErr (*defaultNotify)(ADMDialogRef dialog, ADMNotifierRef notifier);

  /* The dialog's rectangle on the screen. */
  HostErr (*getBoundsRect)(ADMDialogRef dialog, ADMRect* bounds);
  /* Moves and resizes the dialog; a right or bottom edge before the left or top one gives a
     width or height of 0. */
  HostErr (*setBoundsRect)(ADMDialogRef dialog, const ADMRect* bounds);
  /* Puts the dialog's top-left corner at (x, y) on the screen; its size stays. */
  HostErr (*move)(ADMDialogRef dialog, int32_t x, int32_t y);
  /* Turns a point of the dialog's coordinates into the screen's, in place. */
  HostErr (*localToScreenPoint)(ADMDialogRef dialog, ADMPoint* point);
} ADMDialogSuite;

#ifdef __cplusplus
}
#endif

#endif
