/*
 * Turns PARAM=VALUE texts into a recorded event for one filter. applySettings starts from a copy
 * of the filter's defaults and works through the texts in order: findParameter resolves the part
 * before '=', and parseValue reads the rest. A text that cannot be resolved or read throws
 * UsageError, so the caller gets a fully applied event or none.
 */
#include "apps/tarquel/settings.h"

#include <algorithm>

#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/names.h"
#include "apps/tarquel/parameter_value.h"

namespace tarquel::cli {

namespace {
std::string listParameters(const FilterEntry& filter) {
  std::string list;
  for (const Parameter& p : filter.parameters) list += (list.empty() ? "" : ", ") + p.keyText + " (" + p.name + ")";
  return list;
}
// A value of the type without a unit: the pattern for a parameter the probe did not record.
actions::Value plainValue(actions::ValueType type) {
  switch (type) {
    case actions::ValueType::Long: return actions::Value::integer(0);
    case actions::ValueType::Real: return actions::Value::real(0);
    case actions::ValueType::Bool: return actions::Value::boolean(false);
  }
  return actions::Value::integer(0);
}
}  // namespace

const Parameter& findParameter(const FilterEntry& filter, const std::string& param) {
  // Keys go before names, so a text that is one parameter's key picks it even when another bears
  // it as a name.
  const auto byKey = std::find_if(filter.parameters.begin(), filter.parameters.end(),
                                  [&](const Parameter& p) { return p.keyText == param; });
  if (byKey != filter.parameters.end()) return *byKey;

  const std::string name = typedName(param);
  std::vector<const Parameter*> named;
  for (const Parameter& p : filter.parameters) {
    if (!name.empty() && p.name == name) named.push_back(&p);
  }
  if (named.size() == 1) return *named.front();
  if (named.size() > 1) {
    std::string keys;
    for (const Parameter* p : named) keys += (keys.empty() ? "" : " or ") + p->keyText;
    throw UsageError(filter.name + ": '" + param + "' names more than one parameter; give its key: " + keys);
  }
  if (filter.parameters.empty()) throw UsageError(filter.name + " has no parameters");
  throw UsageError(filter.name + " has no parameter '" + param + "'; its parameters are: " + listParameters(filter));
}

actions::RecordedEvent applySettings(const FilterEntry& filter, const std::vector<std::string>& settings) {
  actions::RecordedEvent event = filter.defaults;
  for (const std::string& setting : settings) {
    // Only the first '=' splits: "a=b=c" gives the parameter "a" and the text "b=c".
    const size_t eq = setting.find('=');
    if (eq == std::string::npos) throw UsageError("--set needs PARAM=VALUE, not '" + setting + "'");
    const Parameter& parameter = findParameter(filter, setting.substr(0, eq));
    const std::string text = setting.substr(eq + 1);

    // The search is in the event being built, not in the defaults, so a parameter set twice keeps
    // its last value.
    const auto recorded = std::find_if(event.values.begin(), event.values.end(),
                                       [&](const auto& v) { return v.first == parameter.key; });
    const std::optional<actions::Value> value =
        parseValue(text, recorded != event.values.end() ? recorded->second : plainValue(parameter.type));
    if (!value) {
      throw UsageError(filter.name + ": " + parameter.keyText + " (" + parameter.name + ") is a " +
                       std::string(actions::typeName(parameter.type)) + ", not '" + text + "'");
    }
    if (recorded != event.values.end()) {
      recorded->second = *value;
    } else {
      // Appending may invalidate the iterator recorded, which is why each setting searches afresh.
      event.values.emplace_back(parameter.key, *value);
    }
  }
  return event;
}

}  // namespace tarquel::cli
