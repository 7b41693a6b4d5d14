// The --set PARAM=VALUE of a run: parameters named by key or by typed name, values read by
// the parameter's type.
#pragma once

#include <string>
#include <vector>

#include "apps/tarquel/catalog/catalog.h"
#include "apps/tarquel/parameters/validate.h"
#include "platform/actions/action_set.h"

namespace tarquel::cli {

// The filter's probe run with each setting applied in order (a later one for the same
// parameter wins). PARAM is a parameter's key ("crln") or, read through typedName, its name
// ("distance", "Scale Y"); VALUE is a choice's text read through typedName ("spike") or is
// read with parseValue, keeping the unit of the recorded value. Throws UsageError for a
// setting without '=', a PARAM that names no parameter (the message lists them), a name two
// parameters share (give the key), a VALUE that is not of the parameter's type, and one that
// validate refuses for the road.
actions::RecordedEvent applySettings(const FilterEntry& filter, const std::vector<std::string>& settings,
                                     Road road = Road::Played);

// The parameter a PARAM names; the errors of applySettings.
const Parameter& findParameter(const FilterEntry& filter, const std::string& param);

}  // namespace tarquel::cli
