// The rolling shape of curveType 3 read from the path object the user selected.
#pragma once

#include <memory>

#include "platform/sdk/types.h"
#include "plugin/filters/roulette/roulette_shapes.h"

// The shape from the path object's anchors and bounds. Throws kBadParameterCode when art
// names no path object of the document, the host's error codes, and as KRouletteSelectedItem
// does.
std::unique_ptr<KRouletteSelectedItem> readRouletteItem(HostArt art);
