/* Drawers: what a draw procedure draws with. Nothing is painted here: every call is recorded,
   in order, in the drawing of the dialog or item being drawn, which a front end paints. A
   drawer's coordinates start at the top-left corner of the item (or dialog) it draws; what
   falls outside its bounds is recorded all the same and clipped by the front end.

   A drawer is valid while the draw procedure it was given to runs.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a drawer the host does not know (null included), a null pointer, a
     colour not listed below, a polygon of fewer than 1 or more than 10000 points, a
     coordinate beyond +-1000000;
   - kOutOfMemoryErr. */
#ifndef TARQUEL_SDK_ADM_DRAWER_SUITE_H
#define TARQUEL_SDK_ADM_DRAWER_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMDrawerSuite "ADM Drawer Suite"
#define kADMDrawerSuiteVersion 6

/* Colours. A drawer starts with black. */
enum { kADMBlackColor = 0, kADMWhiteColor = 1, kADMBackgroundColor = 5 /* the dialog's */ };

#define kADMMaxPolygonPoints 10000

typedef struct ADMDrawerSuite {
  /* (0, 0, width, height) of what is being drawn. */
  HostErr (*getBoundsRect)(ADMDrawerRef drawer, ADMRect* bounds);
  /* The colour of what is drawn next. */
  HostErr (*setADMColor)(ADMDrawerRef drawer, int32_t colour);
  HostErr (*fillRect)(ADMDrawerRef drawer, const ADMRect* rect);
  /* The outline of the rectangle, one pixel wide, inside it. */
  HostErr (*drawRect)(ADMDrawerRef drawer, const ADMRect* rect);
  HostErr (*drawLine)(ADMDrawerRef drawer, const ADMPoint* start, const ADMPoint* end);
  /* Fills the polygon of count points, closed from the last point back to the first. */
  HostErr (*fillPolygon)(ADMDrawerRef drawer, const ADMPoint* points, int32_t count);
} ADMDrawerSuite;

#ifdef __cplusplus
}
#endif

#endif
