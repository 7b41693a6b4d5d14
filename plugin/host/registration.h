// Putting the seven filters into the host's filter menu and registering their action events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sdk/types.h"

// One length byte, then the characters without a terminator. Texts are at most 63 characters.
std::string toLengthPrefixed(const std::string& text);

// Loads the title (string 30000 + titleIndex), adds the filter under the category and makes
// its menu item enabled only while a path is selected. Returns the first host error, 0 when
// all succeed.
HostErr registerFilter(HostPlugin plugin, int32_t titleIndex, const char* filterName,
                       const std::string& category, HostFilter& filter);

// Builds the seven dictionaries and registers the seven events, in order. Throws the first
// host error; registrations already made stay made.
void registerActions(HostPlugin plugin);
