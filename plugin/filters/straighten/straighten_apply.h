// The host step of "Straighten...": the selected path objects read, filtered and written back.
#pragma once

#include "platform/sdk/types.h"
#include "plugin/filters/straighten/straighten_params.h"
#include "plugin/paths/karray.h"

// Straightens every path object of the selection, in order (selection_order.h): every path is read
// and straightened, then written in order up to the first that failed, whose failure is thrown.
// Throws as the filter's constructor does, the host's error codes and kPathTooLongCode.
void applyToSelection(const StraightenParams& params, const KArray<HostArt>& selection);
