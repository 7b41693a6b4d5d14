/* Lists: the entries of a popup list item, filled from a menu of the plug-in's resources.

   Entries are counted from 0 in template order. A popup list has at most one active entry,
   the one it shows; the user picks only enabled entries.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a list the host does not know (null included), a null pointer, an index
     outside 0 to the number of entries - 1, a menu with a submenu below its first level or
     more than 1000 entries, a menu number outside 1 to 65535;
   - kNotFoundErr: a menu the plug-in's resources do not hold;
   - kOutOfMemoryErr. */
#ifndef TARQUEL_SDK_ADM_LIST_SUITE_H
#define TARQUEL_SDK_ADM_LIST_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMListSuite "ADM List Suite"
#define kADMListSuiteVersion 1

#define kADMMaxListEntries 1000

typedef struct ADMListSuite {
  /* Replaces the entries with those of menu menuId of the resources of the dialog's plug-in:
     the entries of its one popup when the menu's first level is a single popup, otherwise
     those of its first level. Each entry keeps its text and command number; grayed and
     disabled ones start disabled; a separator is a disabled entry without text. The first
     enabled entry becomes the active one. */
  HostErr (*setMenuID)(ADMListRef list, int32_t menuId);
  HostErr (*numberOfEntries)(ADMListRef list, int32_t* count);
  HostErr (*indexEntry)(ADMListRef list, int32_t index, ADMEntryRef* entry);
  /* The active entry; null when there is none. */
  HostErr (*getActiveEntry)(ADMListRef list, ADMEntryRef* entry);
} ADMListSuite;

#ifdef __cplusplus
}
#endif

#endif
