/* The host's filter menu: a plug-in adds its filters at start-up; the host sends the filter's
   messages ("AI Get Parameters", "AI Go") to that plug-in with the filter's handle.

   Every operation returns kNoErr or an error code and never throws:
   - kNotFoundErr: a plug-in or filter the host does not know;
   - kBadParameterErr: a null pointer, an empty name, category or title, a name the host
     already has, options other than 0. */
#ifndef TARQUEL_SDK_FILTER_SUITE_H
#define TARQUEL_SDK_FILTER_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIFilterSuite "AI Filter Suite"
#define kAIFilterSuiteVersion 2

typedef struct AIFilterSuite {
  /* Adds a filter named name (zero-terminated, unique in the host) to the menu under category
     with the menu text title. Category and title are length-prefixed: one byte holding the
     number of characters, then the characters without a terminator. No options are
     defined: options is 0. */
  HostErr (*addFilter)(HostPlugin self, const char* name, const uint8_t* category,
                       const uint8_t* title, int32_t options, HostFilter* filter);
  /* The filter's entry of the menu (menu_suite.h). */
  HostErr (*getFilterMenuItem)(HostFilter filter, HostMenuItem* menuItem);
} AIFilterSuite;

#ifdef __cplusplus
}
#endif

#endif
