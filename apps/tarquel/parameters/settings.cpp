/*
 * Turns the PARAM=VALUE texts of a run into the event to play. applySettings copies the filter's
 * defaults and, for each setting, finds the parameter, reads the value as a choice or by type, has
 * validate check it and stores it in the copy. The first bad setting ends the work with a
 * UsageError, so no half-changed event gets out.
 */
#include "apps/tarquel/parameters/settings.h"

#include <algorithm>

#include "apps/common/errors.h"
#include "apps/tarquel/catalog/names.h"
#include "apps/tarquel/parameters/parameter_text.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "apps/tarquel/parameters/validate.h"

namespace tarquel::cli {

namespace {
std::string listParameters(const FilterEntry& filter) {
  std::string list;
  for (const Parameter& p : filter.parameters) list += (list.empty() ? "" : ", ") + p.name + " (" + p.keyText + ")";
  return list;
}
// The help that lists the filter's parameters.
std::string helpOf(const FilterEntry& filter) { return "tarquel run " + filter.name + " --help"; }
// A value of the type without a unit: the pattern for a parameter the probe did not record.
actions::Value plainValue(actions::ValueType type) {
  // parseValue takes just the type and unit from this, so the zero itself never reaches an event.
  switch (type) {
    case actions::ValueType::Long: return actions::Value::integer(0);
    case actions::ValueType::Real: return actions::Value::real(0);
    case actions::ValueType::Bool: return actions::Value::boolean(false);
  }
  return actions::Value::integer(0);
}
// The choice whose text is text, read as a typed name ("spike", "Half cissoid"): one the road
// offers (validate), the dialog's road its entries for a second selected path too.
std::optional<actions::Value> choiceNamed(const Parameter& parameter, const std::string& text, Road road) {
  const std::string wanted = typedName(text);
  // A text that typedName reduces to nothing must not match a choice whose text does the same.
  if (wanted.empty()) return std::nullopt;
  for (const std::vector<Choice>* choices : {&parameter.choices, &parameter.selectionChoices}) {
    for (const Choice& choice : *choices) {
      if (typedName(choice.text) == wanted) return choice.value;
    }
    // selectionChoices come second and count only for the dialog's road.
    if (road != Road::Dialog) break;
  }
  return std::nullopt;
}
}  // namespace

const Parameter& findParameter(const FilterEntry& filter, const std::string& param) {
  // The exact key is tried before the name, which is how parameters sharing a name are told apart.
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
    throw UsageError(filter.name + ": '" + param + "' names more than one parameter; give its key: " + keys,
                     helpOf(filter));
  }
  if (filter.parameters.empty()) throw UsageError(filter.name + " has no parameters", helpOf(filter));
  throw UsageError(filter.name + " has no parameter '" + param + "'; its parameters are: " + listParameters(filter),
                   helpOf(filter));
}

actions::RecordedEvent applySettings(const FilterEntry& filter, const std::vector<std::string>& settings, Road road) {
  actions::RecordedEvent event = filter.defaults;
  for (const std::string& setting : settings) {
    // Splits at the first '=', so the value may itself contain one: "a=b=c" gives PARAM a and
    // VALUE b=c.
    const size_t eq = setting.find('=');
    if (eq == std::string::npos) throw UsageError("--set needs PARAM=VALUE, not '" + setting + "'");
    const Parameter& parameter = findParameter(filter, setting.substr(0, eq));
    const std::string text = setting.substr(eq + 1);

    // Looked up afresh for each setting, as the append below may move the values and leave an
    // earlier pointer dangling.
    actions::Value* recorded = valueOf(event, parameter.key);
    const actions::Value like = recorded != nullptr ? *recorded : plainValue(parameter.type);
    // Choice texts come before numbers: were a choice of value 1 called "2", typing 2 would give
    // 1.
    std::optional<actions::Value> value = choiceNamed(parameter, text, road);
    if (!value) value = parseValue(text, like);
    if (!value) {
      const std::string values = valuesText(parameter);
      // With a range this reads like "a whole number (5 to 500)"; choices and then on/off replace
      // the wording.
      std::string what = "a " + typeWords(parameter) + (values.empty() ? "" : " (" + values + ")");
      if (!parameter.choices.empty()) what = "one of " + values;
      if (parameter.type == actions::ValueType::Bool) what = "yes or no";
      throw UsageError(filter.name + ": " + parameter.name + " (" + parameter.keyText + ") is " + what + ", not '" +
                           text + "'",
                       helpOf(filter));
    }
    if (const std::optional<std::string> fault = validate(parameter, *value, road))
      throw UsageError(filter.name + ": " + *fault, helpOf(filter));
    if (recorded != nullptr) {
      *recorded = *value;
    } else {
      // A later setting for this parameter finds the value added here through valueOf and
      // overwrites it.
      event.values.emplace_back(parameter.key, *value);
    }
  }
  return event;
}

}  // namespace tarquel::cli
