/* The action manager: a plug-in declares action events with the typed keys of their values,
   records each run of a filter as an event while the host is recording, and is sent those
   values back in "Do Action" when the host plays the event.

   Keys, type codes and unit codes are four-character codes read as big-endian 32-bit numbers
   (HOST_FOURCC). Every operation returns kNoErr or an error code and never throws:
   - kBadParameterErr: a handle the host does not know (0 included), a null pointer, an unknown
     type or unit code, a key declared twice, an event name registered twice;
   - kNotFoundErr: a key that the value set does not hold, an event that was never registered;
   - kWrongTypeErr: a key whose value is of another type than the one asked for;
   - kOutOfMemoryErr: the host ran out of memory. */
#ifndef TARQUEL_SDK_ACTION_MANAGER_SUITE_H
#define TARQUEL_SDK_ACTION_MANAGER_SUITE_H

#include "platform/sdk/codes.h"
#include "platform/sdk/messages.h"
#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define kAIActionManagerSuite "AI Action Manager Suite"
#define kAIActionManagerSuiteVersion 3

/* A dictionary of key declarations, built by the plug-in before it registers an event; 0 is
   "none". */
typedef uint32_t HostActionDictionary;

/* Value types. */
enum {
  kActionTypeLong = HOST_FOURCC('l', 'o', 'n', 'g'), /* a 32-bit integer */
  kActionTypeReal = HOST_FOURCC('r', 'e', 'a', 'l'), /* a 32-bit float */
  kActionTypeBool = HOST_FOURCC('b', 'o', 'o', 'l')  /* false or true */
};

/* Units of a real value. */
enum {
  kActionUnitNone = HOST_FOURCC('#', 'N', 'n', 'e'), /* a plain number */
  kActionUnitAngle = HOST_FOURCC('#', 'A', 'n', 'g') /* an angle */
};

/* Dialog status of a recorded event. */
enum {
  kActionDialogNone = 0, /* the run had no dialog */
  kActionDialogOn = 3    /* the run took its values from its dialog */
};

/* Kept for the plug-in's own use; this host plays events back through "Do Action" only and
   never calls it. */
typedef HostErr (*HostActionCallbackProc)(void* userData);

typedef struct AIActionManagerSuite {
  /* A new empty dictionary into *dictionary. */
  HostErr (*newDictionary)(HostActionDictionary* dictionary);
  /* Disposes of the dictionary; events registered with it keep their own copy. */
  HostErr (*deleteDictionary)(HostActionDictionary dictionary);
  /* Appends the declaration of key to the dictionary: its display name (zero-terminated,
     may be empty), its type (kActionType...) and whether the user is shown it (0 hidden). */
  HostErr (*addKey)(HostActionDictionary dictionary, uint32_t key, const char* name,
                    uint32_t type, HostBool32 shown);
  /* Registers an event: its name (unique), display name, version, flags, an optional
     callback with its user data, the registering plug-in and the keys of the dictionary
     (copied; the dictionary may be deleted right after). */
  HostErr (*registerEvent)(const char* eventName, const char* displayName, int32_t version,
                           int32_t flags, HostActionCallbackProc callback, HostPlugin plugin,
                           void* userData, HostActionDictionary dictionary);
  /* *recording is non-zero while the host records an action. */
  HostErr (*isRecording)(HostBool32* recording);

  /* A new empty set of values into *values; the caller deletes it. */
  HostErr (*newValues)(HostActionParams* values);
  HostErr (*deleteValues)(HostActionParams values);

  /* Setting a key again replaces its value and keeps its place in the set. */
  HostErr (*setInteger)(HostActionParams values, uint32_t key, int32_t value);
  HostErr (*setBoolean)(HostActionParams values, uint32_t key, HostBool32 value);
  /* A real with a unit code (kActionUnit...). */
  HostErr (*setUnitReal)(HostActionParams values, uint32_t key, uint32_t unit, float value);
  /* A real without a unit. */
  HostErr (*setReal)(HostActionParams values, uint32_t key, float value);

  HostErr (*getInteger)(HostActionParams values, uint32_t key, int32_t* value);
  /* *value is 0 or 1. */
  HostErr (*getBoolean)(HostActionParams values, uint32_t key, HostBool32* value);
  /* Any real, with or without a unit. */
  HostErr (*getReal)(HostActionParams values, uint32_t key, float* value);
  /* Any real; *unit is kActionUnitNone for a real set without a unit. */
  HostErr (*getUnitReal)(HostActionParams values, uint32_t key, uint32_t* unit, float* value);

  /* Records one run of the registered event with its dialog status and a copy of the values.
     While the host is not recording, nothing is kept and the result is kNoErr. */
  HostErr (*recordEvent)(const char* eventName, int32_t dialogStatus, HostActionParams values);
} AIActionManagerSuite;

#ifdef __cplusplus
}
#endif

#endif
