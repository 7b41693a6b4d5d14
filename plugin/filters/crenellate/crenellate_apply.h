// The host step of "Crenellate...": the selected path objects read, crenellated and written
// back, the user's path of kind 8 read as the shape.
#pragma once

#include "platform/sdk/types.h"
#include "plugin/filters/crenellate/crenellate_params.h"
#include "plugin/paths/karray.h"

// Crenellates every path object of the selection but the user path of kind 8, in order
// (selection_order.h): every path is read and crenellated, on the worker pool, then written in
// order up to the first that failed, whose failure is thrown. Throws as the filter's constructor
// does; kBadParameterCode, before anything changes, when kind 8's userPath names no path object of
// the document; the host's error codes, kPathTooLongCode, and as applyToList.
void applyToSelection(const CrenellateParams& params, const KArray<HostArt>& selection);
