// The host step of "Simplify...": the selected path objects read, filtered and written back.
#pragma once

#include "platform/sdk/types.h"
#include "plugin/filters/simplify/simplify_params.h"
#include "plugin/paths/karray.h"

// Simplifies every path object of the selection, in order (selection_order.h): every path is read
// and simplified, then written in order up to the first that failed, whose failure is thrown.
// Throws as the filter's constructor does, the host's error codes, kPathTooLongCode, and as
// applyToList.
void applyToSelection(const SimplifyParams& params, const KArray<HostArt>& selection);
