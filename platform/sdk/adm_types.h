/* The dialog manager's references, geometry and procedure types, shared by the ADM suites.

   References are opaque: the host hands them out and maps them to its own objects; a plug-in
   only passes them back. Null is "none". A reference the host no longer knows (a dialog that
   was destroyed, a drawer kept after its draw procedure returned) is refused with
   kBadParameterErr, never followed.

   Geometry is in pixels, y growing downwards. A dialog's bounds are in screen coordinates; an
   item's bounds are in its dialog's coordinates, whose origin is the dialog's top-left
   corner; a drawer's coordinates start at the top-left corner of what it draws.

   Procedures are the plug-in's code, called by the dialog manager. Each returns kNoErr or an
   error code: a non-zero code, or an exception thrown out of the procedure, ends a modal run
   with that code (kDialogExceptionErr for an exception). A procedure that is not set (null)
   gets the dialog manager's default behaviour. */
#ifndef TARQUEL_SDK_ADM_TYPES_H
#define TARQUEL_SDK_ADM_TYPES_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ADMDialogOpaque* ADMDialogRef;
typedef struct ADMItemOpaque* ADMItemRef;
typedef struct ADMListOpaque* ADMListRef;     /* the entries of a popup list item */
typedef struct ADMEntryOpaque* ADMEntryRef;   /* one entry of a list */
typedef struct ADMDrawerOpaque* ADMDrawerRef; /* valid during one draw procedure */
typedef struct ADMNotifierOpaque* ADMNotifierRef; /* valid during one notify procedure */
typedef struct ADMTrackerOpaque* ADMTrackerRef;   /* valid during one track procedure */
typedef struct ADMIconOpaque* ADMIconRef;

typedef struct ADMPoint {
  int32_t x;
  int32_t y;
} ADMPoint;

/* left <= right and top <= bottom; right and bottom lie just outside. */
typedef struct ADMRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} ADMRect;

/* Called once the dialog is built from its template, before it is shown. */
typedef HostErr (*ADMDialogInitProc)(ADMDialogRef dialog);
/* Draws the dialog's own background and frame. */
typedef HostErr (*ADMDialogDrawProc)(ADMDialogRef dialog, ADMDrawerRef drawer);
/* A key pressed while the dialog is in front (Enter, Escape). */
typedef HostErr (*ADMDialogTrackProc)(ADMDialogRef dialog, ADMTrackerRef tracker);
/* A notification that reached the dialog: by default every item passes its own on. */
typedef HostErr (*ADMDialogNotifyProc)(ADMDialogRef dialog, ADMNotifierRef notifier);
/* The dialog is being destroyed; its items still exist. */
typedef HostErr (*ADMDialogDestroyProc)(ADMDialogRef dialog);

/* Called once an item made by the item suite's create exists. */
typedef HostErr (*ADMItemInitProc)(ADMItemRef item);
typedef HostErr (*ADMItemDrawProc)(ADMItemRef item, ADMDrawerRef drawer);
/* A user's action on the item. The default applies it (a check box toggles, a slider moves);
   *notify, 0 on entry, set non-zero asks for the item's notification. */
typedef HostErr (*ADMItemTrackProc)(ADMItemRef item, ADMTrackerRef tracker, HostBool32* notify);
typedef HostErr (*ADMItemNotifyProc)(ADMItemRef item, ADMNotifierRef notifier);
/* The item is being destroyed, after its dialog's destroy procedure. */
typedef HostErr (*ADMItemDestroyProc)(ADMItemRef item);
/* The number that an edit field's text stands for: *converted, 0 on entry, set non-zero when
   the text is a number, which is then in *value. */
typedef HostErr (*ADMItemTextToFloatProc)(ADMItemRef item, const char* text, float* value,
                                          HostBool32* converted);
/* The text an edit field shows for value, at most maxLength bytes and zero-terminated: text
   holds maxLength + 1 bytes. */
typedef HostErr (*ADMItemFloatToTextProc)(ADMItemRef item, float value, char* text,
                                          int32_t maxLength);

#ifdef __cplusplus
}
#endif

#endif
