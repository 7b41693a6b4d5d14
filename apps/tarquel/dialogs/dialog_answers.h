// A run's values given through the filter's dialog, as a dialog script (dialog_script.h) made
// from the items the catalog learnt: for the values that only the dialog takes.
#pragma once

#include <string>
#include <vector>

#include "apps/tarquel/catalog/catalog.h"
#include "platform/actions/action_set.h"

namespace tarquel::cli {

// Whether the event holds a value that only the filter's dialog takes: an entry its popup list
// offers only with a second path selected (Parameter::selectionChoices), whose shape it finds
// in the selection where a played action cannot.
bool needsDialog(const FilterEntry& filter, const actions::RecordedEvent& event);

// The script that sets each parameter's item
// to the event's value and presses OK: popup lists first, as their entries change what the
// dialog offers, then check boxes, then the rest, each in the items' order; an item that waits
// for a check box (Parameter::usableWhen) only where the event gives that box the value it
// waits for. A value is in the item's units (Parameter::scale). Throws UsageError for a
// parameter that no item sets and a choice that the dialog does not offer.
std::string dialogAnswers(const FilterEntry& filter, const actions::RecordedEvent& event);

// The lines of a script that give each setting (PARAM=VALUE, as applySettings reads it on the
// dialog's road) to its parameter's item, in the settings' order, a popup list's entry by its
// text: "pick 21 Selected path", "set 5 120"; first the options that show those items opened,
// as a person would ("toggle 9"). Throws what applySettings throws, and as
// dialogAnswers does for a parameter that no item sets.
std::string dialogLines(const FilterEntry& filter, const std::vector<std::string>& settings);

}  // namespace tarquel::cli
