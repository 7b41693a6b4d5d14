// The plug-in's life in the host: taking and giving back the suites at every load and
// unload, start-up and shut-down once per run of the host, and the about box.
#pragma once

#include "platform/sdk/messages.h"

HostErr reloadPlugin(const SPBasicSuite* basic, HostMessageData* message);
HostErr unloadPlugin(const SPBasicSuite* basic, HostMessageData* message);
HostErr startupPlugin(HostMessageData* message);
HostErr shutdownPlugin(HostMessageData* message);
HostErr aboutPlugin(HostMessageData* message);
