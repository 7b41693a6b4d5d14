/* Strings from a plug-in's string table, alerts and the about box.

   Every operation returns kNoErr or an error code and never throws:
   - kNotFoundErr: a plug-in the host does not know, a string its table does not hold;
   - kBadParameterErr: a null pointer, a negative maximum. */
#ifndef TARQUEL_SDK_ADM_BASIC_SUITE_H
#define TARQUEL_SDK_ADM_BASIC_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kADMBasicSuite "ADM Basic Suite"
#define kADMBasicSuiteVersion 2

typedef struct ADMBasicSuite {
  /* The text of string listId + index of the plug-in's string table (UTF-8, trailing blanks
     kept), cut to at most maxLength bytes, never inside a character, and zero-terminated:
     buffer holds maxLength + 1 bytes. A string the table does not hold leaves buffer empty. */
  HostErr (*getIndexString)(HostPlugin plugin, int32_t listId, int32_t index, char* buffer,
                            int32_t maxLength);
  /* Shows the zero-terminated text to the user and returns when the user has seen it. */
  HostErr (*messageAlert)(const char* text);
  /* The same for a text that reports a failure. */
  HostErr (*errorAlert)(const char* text);
  /* The host's standard about box for the plug-in, with two lines of text (either may be
     empty). */
  HostErr (*aboutBox)(HostPlugin plugin, const char* text1, const char* text2);
} ADMBasicSuite;

#ifdef __cplusplus
}
#endif

#endif
