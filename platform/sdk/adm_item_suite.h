/* Items: the controls of a dialog, made from its template or by create, with their values,
   texts, states, bounds, procedures and user data.

   Kinds, from the template's control class (names compared without regard to case):
   "BUTTON" push button (plain or default), check box, radio button, group box; "EDIT" edit
   field; "STATIC" label; "msctls_trackbar32" slider; and the item types below. Check boxes
   and radio buttons of the automatic styles change themselves when clicked: a check box
   toggles, a radio button comes on and the others of its group go off. A radio group is a
   run of radio buttons next to one another in template order; a radio button with the
   WS_GROUP style starts a new one.

   Values: sliders and edit fields hold a float between their minimum and maximum (a slider
   0 to 100, an edit field the whole float range, until set); check boxes and radio buttons a
   boolean, also read and set as the float 0 or 1. A value set, typed or dragged is clamped to
   the range; an edit field's value is also rounded to its decimals (half away from zero, as
   its shortest decimal text reads) and its text is always the text of its value. Setting a
   minimum above the maximum raises the maximum with it, and the reverse.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: an item the host does not know (null included), a null pointer, a
     value or bound that is not a finite number, units other than kADMNoUnits, decimals
     outside 0 to 6, a negative maximum length, a coordinate beyond +-1000000, a tracker or
     notifier of another item, an item type create does not know, an item number already
     used, an edit field text that is not a number;
   - kWrongTypeErr: an operation the item's kind does not have (a boolean of a slider, the
     list of a label, the decimals of a slider, the text of a slider or a popup list);
   - kOutOfMemoryErr.
   An operation that calls one of the item's procedures (setFloatValue calls the
   float-to-text procedure of an edit field) returns that procedure's failure. */
#ifndef TARQUEL_SDK_ADM_ITEM_SUITE_H
#define TARQUEL_SDK_ADM_ITEM_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMItemSuite "ADM Item Suite"
#define kADMItemSuiteVersion 7

/* Item types of the dialog manager's own, as template control classes and for create. */
#define kADMPopupListType "ADM Popup List Type"             /* a popup list of entries */
#define kADMPictureStaticType "ADM Picture Static Type"     /* a picture that reports clicks */
#define kADMTextPushButtonType "ADM Text Push Button Type"  /* a push button with a text */

/* Units of an edit field: only plain numbers. */
enum { kADMNoUnits = 0 };

typedef struct ADMItemSuite {
  /* Adds an item of one of the types above to the dialog, with this number and bounds (in
     the dialog's coordinates), sets its user data and calls init with it; options must be
     0. When init fails, the item is removed again without its destroy procedure, *item is
     null and init's code is returned (kDialogExceptionErr for an exception). */
  HostErr (*create)(ADMDialogRef dialog, int32_t itemId, const char* type, const ADMRect* bounds,
                    ADMItemInitProc init, void* userData, int32_t options, ADMItemRef* item);
  /* The item's number in its template. */
  HostErr (*getID)(ADMItemRef item, int32_t* itemId);

  HostErr (*setUserData)(ADMItemRef item, void* userData);
  HostErr (*getUserData)(ADMItemRef item, void** userData);
  /* A null procedure restores the default behaviour. */
  HostErr (*setDrawProc)(ADMItemRef item, ADMItemDrawProc proc);
  HostErr (*setTrackProc)(ADMItemRef item, ADMItemTrackProc proc);
  HostErr (*setNotifyProc)(ADMItemRef item, ADMItemNotifyProc proc);
  HostErr (*setDestroyProc)(ADMItemRef item, ADMItemDestroyProc proc);
  HostErr (*setTextToFloatProc)(ADMItemRef item, ADMItemTextToFloatProc proc);
  HostErr (*setFloatToTextProc)(ADMItemRef item, ADMItemFloatToTextProc proc);

  /* The item's standard look: recorded as one "standard" step of its drawing, which a
     front end paints as the control of its kind. */
  HostErr (*defaultDraw)(ADMItemRef item, ADMDrawerRef drawer);
  /* Applies the user's action: a click toggles an automatic check box or switches on an
     automatic radio button; a drag or a release moves a slider; committed text becomes an
     edit field's value (through its text-to-float procedure, then clamped and rounded; text
     that is not a number leaves the value as it was and asks for no notification); a picked
     entry becomes a popup list's active one. *notify becomes non-zero unless the action
     changed nothing the item reports. */
  HostErr (*defaultTrack)(ADMItemRef item, ADMTrackerRef tracker, HostBool32* notify);
  /* Passes the notification on to the item's dialog (its notify procedure). */
  HostErr (*defaultNotify)(ADMItemRef item, ADMNotifierRef notifier);
  /* Reads blanks, an optional sign, then a decimal number with an optional exponent, then
     blanks; anything else, or a number beyond the float range, is no number. */
  HostErr (*defaultTextToFloat)(ADMItemRef item, const char* text, float* value,
                                HostBool32* converted);
  /* The value with the edit field's decimals ("25.0" for one decimal), cut to maxLength. */
  HostErr (*defaultFloatToText)(ADMItemRef item, float value, char* text, int32_t maxLength);

  HostErr (*getFloatValue)(ADMItemRef item, float* value);
  HostErr (*setFloatValue)(ADMItemRef item, float value);
  /* *value is 0 or 1. Switching on a radio button switches the others of its group off. */
  HostErr (*getBooleanValue)(ADMItemRef item, HostBool32* value);
  HostErr (*setBooleanValue)(ADMItemRef item, HostBool32 value);
  /* The range of a slider or an edit field; the value is clamped into the new range. */
  HostErr (*setMinFloatValue)(ADMItemRef item, float minimum);
  HostErr (*setMaxFloatValue)(ADMItemRef item, float maximum);
  /* The units and the decimal places (0 to 6; 0 until set) of an edit field. */
  HostErr (*setUnits)(ADMItemRef item, int32_t units);
  HostErr (*setPrecision)(ADMItemRef item, int32_t decimals);

  /* A disabled or hidden item takes no actions from the user. */
  HostErr (*enable)(ADMItemRef item, HostBool32 enabled);
  /* show 0 hides the item, anything else shows it. */
  HostErr (*show)(ADMItemRef item, HostBool32 show);
  HostErr (*isVisible)(ADMItemRef item, HostBool32* visible);
  /* The item's text (UTF-8). An edit field reads it as typed text without notifying. */
  HostErr (*setText)(ADMItemRef item, const char* text);

  /* The item's rectangle in its dialog's coordinates. */
  HostErr (*getBoundsRect)(ADMItemRef item, ADMRect* bounds);
  /* A right or bottom edge before the left or top one gives a width or height of 0. */
  HostErr (*setBoundsRect)(ADMItemRef item, const ADMRect* bounds);
  /* The item is drawn again once the current action is handled. Changes of its value, text,
     state or bounds do this of themselves. */
  HostErr (*invalidate)(ADMItemRef item);

  /* The entries of a popup list. */
  HostErr (*getList)(ADMItemRef item, ADMListRef* list);
} ADMItemSuite;

#ifdef __cplusplus
}
#endif

#endif
