// The Roulette dialog's picture of where each roll starts: a host step of its own, drawn
// before the filter's preview on the paths as they were.
#pragma once

#include "platform/sdk/types.h"
#include "plugin/filters/roulette/roulette_params.h"
#include "plugin/paths/karray.h"

// Draws new path objects: for every path object of the selection but the item of curveType
// 3, the shape laid at its start as a red outline and a small green cross on the traced
// point, sized from the document view; unfilled, stroked 2 wide and deselected. The host's
// undo takes them away. Throws as the filter's constructor does, the host's error codes, and
// as VRoulette::layAtStart.
void drawRoulettePreview(const RouletteParams& params, const KArray<HostArt>& selection);
