// The one check of a parameter's value against what the filter's dialog offers, which every
// road that takes values (run --set, play, the Inkscape extensions, the browser's module)
// makes before the plug-in sees them.
#pragma once

#include <optional>
#include <string>

#include "apps/tarquel/catalog/catalog.h"
#include "platform/actions/value.h"

namespace tarquel::cli {

// How the values reach the plug-in: played as an action, or typed into the filter's dialog,
// which also takes the entries it offers only with a second path selected.
enum class Road { Played, Dialog };

// Why value cannot be the parameter's, a sentence naming it by name and key: "distance (crln)
// takes 5 to 500, not 3", "crenellate-type (crci) is one of Square (1), ..., not 9". Nullopt
// when value lies within the range or is one of the choices (those of the road), and when
// nothing is known of what the dialog offers.
std::optional<std::string> validate(const Parameter& parameter, const actions::Value& value, Road road = Road::Played);

}  // namespace tarquel::cli
