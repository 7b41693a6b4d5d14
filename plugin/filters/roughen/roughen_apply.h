// The host step of "Roughen...": the selected path objects read, filtered and written back.
#pragma once

#include "platform/sdk/types.h"
#include "plugin/filters/roughen/roughen_params.h"
#include "plugin/paths/karray.h"

// Roughens every path object of the selection, in order, and deselects each one when `selected` is
// off. In Centre mode, when no path is selected or the selection's bounds are a point, nothing is
// changed. Every path is read and roughened, then written in order up to the first that failed,
// whose failure is thrown (selection_order.h). Throws as the filter's constructor does, the host's
// error codes, kPathTooLongCode, and as applyToList.
void applyToSelection(const RoughenParams& params, const KArray<HostArt>& selection);
