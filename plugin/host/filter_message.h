// The filter messages ("AI Get Parameters", "AI Go") and the action message ("Do Action").
// These two handlers catch every failure of a filter run and report it; nothing is thrown
// out of them.
#pragma once

#include "platform/sdk/messages.h"

HostErr filterMessage(const SPBasicSuite* basic, const char* selector, HostFilterMessage* message);
HostErr doAction(HostDoActionMessage* message);
