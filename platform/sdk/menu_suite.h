/* Entries of the host's menus.

   Every operation returns kNoErr or an error code and never throws:
   - kNotFoundErr: a menu item the host does not know;
   - kBadParameterErr: an action other than kMenuAutoEnable, a mask with bits other than
     kMenuIfGroup and kMenuIfPath. */
#ifndef TARQUEL_SDK_MENU_SUITE_H
#define TARQUEL_SDK_MENU_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIMenuSuite "AI Menu Suite"
#define kAIMenuSuiteVersion 8

/* What the host does to the item when the conditions hold. */
enum {
  kMenuAutoEnable = 1 /* enabled while every condition holds, disabled otherwise */
};

/* Kinds of art named in a condition mask. */
enum { kMenuIfGroup = 1, kMenuIfPath = 2 };

typedef struct AIMenuSuite {
  /* From now on the host keeps the item up to date by itself. Each mask names kinds of art,
     0 leaves its condition out: ifObjectIsInArtwork holds when the document holds art of one
     of the kinds, ifObjectIsNotInArtwork when it holds none; ifObjectIsSelected holds when
     art of one of the kinds is selected, ifObjectIsNotSelected when none is. With every mask
     0 the item is always enabled. */
  HostErr (*updateMenuItemAutomatically)(HostMenuItem item, int32_t action,
                                         int32_t ifObjectIsInArtwork,
                                         int32_t ifObjectIsNotInArtwork,
                                         int32_t ifObjectIsSelected,
                                         int32_t ifObjectIsNotSelected);
} AIMenuSuite;

#ifdef __cplusplus
}
#endif

#endif
