/* Trackers: one action of the user on an item, or a key pressed in a dialog, as its track
   procedure sees it.

   A tracker is valid while the track procedure it was given to runs.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a tracker the host does not know (null included), a null pointer. */
#ifndef TARQUEL_SDK_ADM_TRACKER_SUITE_H
#define TARQUEL_SDK_ADM_TRACKER_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMTrackerSuite "ADM Tracker Suite"
#define kADMTrackerSuiteVersion 2

/* Actions. */
enum {
  kADMClickAction = 1,   /* the mouse pressed and released on the item */
  kADMDragAction = 2,    /* a slider moved with the mouse still down */
  kADMReleaseAction = 3, /* a slider let go */
  kADMTextAction = 4,    /* text typed into an edit field and committed */
  kADMPickAction = 5,    /* an entry of a popup list chosen */
  kADMKeyAction = 6      /* a key pressed in the dialog */
};

/* Virtual keys of kADMKeyAction. */
enum { kADMEnterKey = 13, kADMEscapeKey = 27 };

typedef struct ADMTrackerSuite {
  HostErr (*getAction)(ADMTrackerRef tracker, int32_t* action);
  /* Where the mouse was, in the item's coordinates (the dialog's for a key): the centre of
     the item, or for a slider the place of its new value along its width. */
  HostErr (*getPoint)(ADMTrackerRef tracker, ADMPoint* point);
  /* The key of kADMKeyAction, 0 for other actions. */
  HostErr (*getVirtualKey)(ADMTrackerRef tracker, int32_t* key);
} ADMTrackerSuite;

#ifdef __cplusplus
}
#endif

#endif
