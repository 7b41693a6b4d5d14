// What play refuses in an action before the plug-in sees it, for every host that plays action
// sets as the tool does: the tool's play, the browser's module and the studio.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "apps/tarquel/catalog/catalog.h"
#include "apps/tarquel/jobs/session.h"
#include "platform/actions/action_set.h"

namespace tarquel::cli {

// For an event of one of the filters, each with what its dialog offers learnt
// (Session::describedCatalog): a number outside the range its dialog offers, as validate says
// it, said as "<filter>: ..."; nullopt when there is none, and for an event of no filter.
// Choices are left to the plug-in: a run from the menu records entries that playback maps to
// others (Crenellate's "Selected path").
std::optional<std::string> rangeFault(std::span<const FilterEntry> described, const actions::RecordedEvent& event);

// For an event of one of the session's filters, what its dialog offers learnt first: a key of
// the filter's action that the event lacks (the plug-in reads every one), else rangeFault.
std::optional<std::string> actionFault(Session& session, const actions::RecordedEvent& event);

}  // namespace tarquel::cli
