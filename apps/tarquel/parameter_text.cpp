/*
 * Puts a parameter's type, values and limits into words, and checks a value against its choices or
 * its range. Where a parameter has choices, they take precedence over its type and range. The
 * fault messages reuse the text that lists the accepted values.
 */
#include "apps/tarquel/parameter_text.h"

#include <algorithm>

#include "apps/tarquel/parameter_value.h"

namespace tarquel::cli {

namespace {
// A bound of a range in the parameter's own type, as formatValue writes it.
std::string boundText(const Parameter& parameter, double bound) {
  // The cast drops any fraction, so a bound of 10.0 is passed on as the integer 10.
  if (parameter.type == actions::ValueType::Long) return formatValue(actions::Value::integer(static_cast<int32_t>(bound)));
  return formatValue(actions::Value::real(static_cast<float>(bound)));
}

std::optional<double> numberOf(const actions::Value& value) {
  if (const auto* n = std::get_if<int32_t>(&value.number)) return *n;
  if (const auto* x = std::get_if<float>(&value.number)) return *x;
  // A bool gives no number here, so rangeFault lets it pass unless the parameter has choices.
  return std::nullopt;
}

bool sameNumber(const actions::Value& a, const actions::Value& b) {
  // The types must agree as well: a whole 1 is not the same as a real 1.
  return a.type() == b.type() && a.number == b.number;
}
}  // namespace

std::string typeWords(const Parameter& parameter) {
  if (!parameter.choices.empty()) return "choice";
  switch (parameter.type) {
    case actions::ValueType::Long: return "whole number";
    case actions::ValueType::Real: return "number";
    case actions::ValueType::Bool: return "on/off";
  }
  return {};
}

std::string valueText(const Parameter& parameter, const actions::Value& value) {
  for (const Choice& choice : parameter.choices) {
    // A value that matches no choice falls through to the plain forms below.
    if (sameNumber(choice.value, value)) return choice.text;
  }
  if (const auto* b = std::get_if<bool>(&value.number)) return *b ? "yes" : "no";
  return formatValue(value);
}

std::string valuesText(const Parameter& parameter) {
  if (!parameter.choices.empty()) {
    std::string list;
    for (const Choice& choice : parameter.choices)
      list += (list.empty() ? "" : ", ") + choice.text + " (" + formatValue(choice.value) + ")";
    return list;
  }
  if (parameter.range)
    return boundText(parameter, parameter.range->minimum) + " to " + boundText(parameter, parameter.range->maximum);
  if (parameter.type == actions::ValueType::Bool) return "yes or no";
  // Empty for a number without choices or range.
  return {};
}

std::optional<std::string> rangeFault(const Parameter& parameter, const actions::Value& value) {
  const std::string given = formatValue(value);
  const std::string named = parameter.name + " (" + parameter.keyText + ")";
  if (!parameter.choices.empty()) {
    const bool offered = std::any_of(parameter.choices.begin(), parameter.choices.end(),
                                     [&](const Choice& c) { return sameNumber(c.value, value); });
    if (offered) return std::nullopt;
    return named + " is one of " + valuesText(parameter) + ", not " + given;
  }
  const std::optional<double> number = numberOf(value);
  // Without a range, or for a value that is not a number, there is nothing to compare.
  if (!parameter.range || !number) return std::nullopt;
  // The bounds are the recorded values themselves, so they compare exactly.
  if (*number >= parameter.range->minimum && *number <= parameter.range->maximum) return std::nullopt;
  // A NaN ends here too, since both comparisons are false for it.
  return named + " takes " + valuesText(parameter) + ", not " + given;
}

}  // namespace tarquel::cli
