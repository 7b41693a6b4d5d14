/* The messages a host sends to a plug-in's entry point, and the basic suite every message
   carries. A plug-in exports one entry, named in its property list:
     HostErr PluginMain(const char* caller, const char* selector, void* message);
   The message record starts with a HostMessageData whatever the caller. */
#ifndef TARQUEL_SDK_MESSAGES_H
#define TARQUEL_SDK_MESSAGES_H

#include "platform/sdk/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Callers and selectors. */
#define kSPAccessCaller "SP Access"
#define kSPAccessReloadSelector "Reload"
#define kSPAccessUnloadSelector "Unload"
#define kSPInterfaceCaller "SP Interface"
#define kSPInterfaceStartupSelector "Startup"
#define kSPInterfaceShutdownSelector "Shutdown"
#define kSPInterfaceAboutSelector "About"
#define kFilterCaller "AI Filter"
#define kFilterGetParametersSelector "AI Get Parameters"
#define kFilterGoSelector "AI Go"
#define kActionCaller "Action Manager"
#define kDoActionSelector "Do Action"

/* The basic suite: finds the host's other suites by name and version. */
#define kSPBasicSuite "SP Basic Suite"
#define kSPBasicSuiteVersion 4
typedef struct SPBasicSuite {
  /* Fills *suite with the suite of that name and version; kSuiteNotFoundErr when the host has
     no such suite or not at that version. Every successful acquire is paired with a release. */
  HostErr (*acquireSuite)(const char* name, int32_t version, const void** suite);
  HostErr (*releaseSuite)(const char* name, int32_t version);
  /* Non-zero when the two zero-terminated strings are equal. */
  HostBool32 (*isEqual)(const char* a, const char* b);
} SPBasicSuite;

#define kHostMessageCheckValue 0x54514D53 /* 'TQMS': marks a well-formed message */

/* The common header of every message. */
typedef struct HostMessageData {
  int32_t checkValue;        /* kHostMessageCheckValue */
  HostPlugin self;           /* the host's reference of the plug-in receiving the message */
  void* globals;             /* kept by the host for the plug-in while it is unloaded */
  const SPBasicSuite* basic; /* the host's basic suite */
} HostMessageData;

/* "AI Filter" messages: "AI Get Parameters" and "AI Go". */
typedef struct HostFilterMessage {
  HostMessageData d;
  HostFilter filter;     /* which of the plug-in's filters the message is for */
  HostMemory parameters; /* the filter's parameter block, kept by the host; 0 before the first use */
} HostFilterMessage;

/* "Action Manager" "Do Action": play back one recorded event. */
typedef uint32_t HostActionParams; /* a set of recorded values, owned by the action manager */
typedef struct HostDoActionMessage {
  HostMessageData d;
  HostActionParams values; /* the recorded values of the event */
  HostBool32 showDialog;   /* non-zero: show the filter's dialog before running */
} HostDoActionMessage;

typedef HostErr (*PluginMainProc)(const char* caller, const char* selector, void* message);

#ifdef __cplusplus
}
#endif

#endif
