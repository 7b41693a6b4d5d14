// The crenellation shape of the record, kind 8 read from the user's path object.
#pragma once

#include "plugin/filters/crenellate/crenellate_params.h"
#include "plugin/paths/path_list.h"

// Builds the shape of kind params.crenellateType and appends its curves to the target, which
// becomes open, as makeCrenellationShape of crenellation_shapes.h does; kind 8 reads the path
// object params.userPath. Throws 1010 for kind 8 when userPath is 0, kBadParameterCode when
// it names no path object of the document, the host's error codes, and as
// KCrenellationSelectedPath does.
void makeCrenellationShape(const CrenellateParams& params, KPathList& target);
