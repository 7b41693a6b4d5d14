// What play refuses in an action before the plug-in sees it (command_play.cpp), for every
// host that plays action sets as the tool does.
#pragma once

#include <optional>
#include <string>

#include "apps/tarquel/jobs/session.h"
#include "platform/actions/action_set.h"

namespace tarquel::cli {

// For an event of one of the catalog's filters: a key of the filter's action that the event
// lacks, or a number outside the range its dialog offers, said as "<filter>: ..."; nullopt
// when there is neither, and for an event of no filter.
std::optional<std::string> actionFault(Session& session, const actions::RecordedEvent& event);

}  // namespace tarquel::cli
