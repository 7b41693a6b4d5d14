/* Icons: pictures for picture items, made by a plug-in. The dialog manager keeps only their
   size, which is what a front end needs to lay them out.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: an icon the host does not know (null included), a null pointer, a width
     or height outside 1 to 1024;
   - kOutOfMemoryErr. */
#ifndef TARQUEL_SDK_ADM_ICON_SUITE_H
#define TARQUEL_SDK_ADM_ICON_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMIconSuite "ADM Icon Suite"
#define kADMIconSuiteVersion 1

typedef struct ADMIconSuite {
  /* A new icon of width x height pixels, owned by the caller until destroyIcon. */
  HostErr (*newIcon)(int32_t width, int32_t height, ADMIconRef* icon);
  HostErr (*destroyIcon)(ADMIconRef icon);
  HostErr (*getIconSize)(ADMIconRef icon, int32_t* width, int32_t* height);
} ADMIconSuite;

#ifdef __cplusplus
}
#endif

#endif
