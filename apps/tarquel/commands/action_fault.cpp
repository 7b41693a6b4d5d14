/*
 * Checks a recorded event against the filter that has the same action event. actionFault has the
 * session learn the filter's dialog, looks for missing keys, and only when there are none goes on
 * to rangeFault for the numbers. An event of no filter passes both, so callers must catch unknown
 * events themselves.
 */
#include "apps/tarquel/commands/action_fault.h"

#include <algorithm>

#include "apps/tarquel/parameters/parameter_value.h"
#include "apps/tarquel/parameters/validate.h"
#include "platform/actions/four_char_code.h"

namespace tarquel::cli {

namespace {
const FilterEntry* filterOf(std::span<const FilterEntry> filters, const actions::RecordedEvent& event) {
  const auto it = std::find_if(filters.begin(), filters.end(), [&](const FilterEntry& f) { return f.event == event.event; });
  return it == filters.end() ? nullptr : &*it;
}
}  // namespace

std::optional<std::string> rangeFault(std::span<const FilterEntry> described, const actions::RecordedEvent& event) {
  const FilterEntry* filter = filterOf(described, event);
  if (filter == nullptr) return std::nullopt;
  for (const auto& [key, value] : event.values) {
    for (const Parameter& p : filter->parameters) {
      if (p.key != key || !p.choices.empty()) continue;
      if (const std::optional<std::string> fault = validate(p, value)) return filter->name + ": " + *fault;
    }
  }
  return std::nullopt;
}

std::optional<std::string> actionFault(Session& session, const actions::RecordedEvent& event) {
  const std::vector<FilterEntry>& filters = session.catalog().filters();
  const FilterEntry* found = filterOf(filters, event);
  if (found == nullptr) return std::nullopt;
  const FilterEntry& filter = session.filter(found->name);  // what its dialog offers, learnt
  std::string missing;
  for (const auto& [key, value] : filter.defaults.values) {
    // Gathers every missing key for one message instead of stopping at the first.
    if (valueOf(event, key) == nullptr) missing += (missing.empty() ? "" : ", ") + actions::fourCharText(key).value_or(actions::describeCode(key));
  }
  if (!missing.empty())
    return filter.name + ": the values lack " + missing + "; the filter reads every key of its action (see 'tarquel filters')";
  // filters was bound before session.filter ran, so this relies on the session keeping what it
  // learns in these same entries.
  return rangeFault(filters, event);
}

}  // namespace tarquel::cli
