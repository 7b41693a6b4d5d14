/*
 * Checks a value against a parameter's choices or, where it has none, its range, and answers with
 * the sentence to show or nullopt. A refusal is returned, not thrown, which leaves callers to
 * decide how to report it.
 */
#include "apps/tarquel/parameters/validate.h"

#include <algorithm>

#include "apps/tarquel/parameters/parameter_text.h"
#include "apps/tarquel/parameters/parameter_value.h"

namespace tarquel::cli {

namespace {
bool offered(const std::vector<Choice>& choices, const actions::Value& value) {
  return std::any_of(choices.begin(), choices.end(), [&](const Choice& c) { return sameNumber(c.value, value); });
}
}  // namespace

std::optional<std::string> validate(const Parameter& parameter, const actions::Value& value, Road road) {
  const std::string given = formatValue(value);
  const std::string named = parameter.name + " (" + parameter.keyText + ")";
  // A parameter with choices is judged by them alone; its range is not consulted.
  if (!parameter.choices.empty()) {
    if (offered(parameter.choices, value) || (road == Road::Dialog && offered(parameter.selectionChoices, value)))
      return std::nullopt;
    return named + " is one of " + valuesText(parameter) + ", not " + given;
  }
  const std::optional<double> number = numberOf(value);
  // A bool has no number to compare, so it passes here.
  if (!parameter.range || !number) return std::nullopt;
  // The bounds are the recorded values themselves, so they compare exactly.
  if (*number >= parameter.range->minimum && *number <= parameter.range->maximum) return std::nullopt;
  return named + " takes " + valuesText(parameter) + ", not " + given;
}

}  // namespace tarquel::cli
