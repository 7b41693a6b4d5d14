// The plug-in's own record, kept from start-up to shut-down in a block of the host's; the
// host holds the pointer in the message's globals slot while the plug-in is unloaded.
#pragma once

#include "platform/sdk/types.h"

struct PluginGlobals {
  HostFilter simplifyFilter;
  HostFilter crenellateFilter;
  HostFilter rouletteFilter;
  HostFilter smoothFilter;
  HostFilter straightenFilter;
  HostFilter roughenFilter;
  HostFilter reversePathFilter;
};

// Null before start-up and after shut-down.
extern PluginGlobals* gGlobals;
