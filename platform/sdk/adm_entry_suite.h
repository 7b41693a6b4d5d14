/* Entries: one choice of a popup list.

   Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: an entry the host does not know (null included; entries go when their
     list is filled again), a null pointer. */
#ifndef TARQUEL_SDK_ADM_ENTRY_SUITE_H
#define TARQUEL_SDK_ADM_ENTRY_SUITE_H

#include "platform/sdk/adm_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMEntrySuite "ADM Entry Suite"
#define kADMEntrySuiteVersion 2

typedef struct ADMEntrySuite {
  /* Selecting an entry makes it the active one; deselecting the active entry leaves the list
     without one. A disabled entry may be selected by the plug-in. */
  HostErr (*select)(ADMEntryRef entry, HostBool32 selected);
  /* A disabled entry cannot be picked by the user; the active entry stays active. */
  HostErr (*enable)(ADMEntryRef entry, HostBool32 enabled);
  /* The entry's place in its list, counted from 0. */
  HostErr (*getIndex)(ADMEntryRef entry, int32_t* index);
  /* The command number the menu gave the entry. */
  HostErr (*getID)(ADMEntryRef entry, int32_t* entryId);
} ADMEntrySuite;

#ifdef __cplusplus
}
#endif

#endif
