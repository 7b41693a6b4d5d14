// The host step of "Reverse Path": the selected path objects read, filtered and written back.
#pragma once

#include "platform/sdk/types.h"
#include "plugin/paths/karray.h"

// Reverses every path object of the selection, in order. A path that reads as no curve
// (fewer than two anchors) is left exactly as it was. Every path is read and reversed, then
// written in order up to the first that failed, whose failure is thrown
// (selection_order.h). Throws the host's error codes and kPathTooLongCode.
void reverseSelection(const KArray<HostArt>& selection);
