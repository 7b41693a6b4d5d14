/*
 * Puts a parameter's type, values and limits into words for listings and error messages. Choices
 * come first: a parameter that has them is described by them, whatever its type or range. Numbers
 * go through formatValue, so what is shown can be typed back.
 */
#include "apps/tarquel/parameters/parameter_text.h"

#include "apps/tarquel/parameters/parameter_value.h"

namespace tarquel::cli {

namespace {
// A bound of a range in the parameter's own type, as formatValue writes it.
std::string boundText(const Parameter& parameter, double bound) {
  if (parameter.type == actions::ValueType::Long) return formatValue(actions::Value::integer(static_cast<int32_t>(bound)));
  // Narrowing to float first gives the short text: a bound held as 0.10000000149011612 is written
  // 0.1.
  return formatValue(actions::Value::real(static_cast<float>(bound)));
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
    if (sameNumber(choice.value, value)) return choice.text;
  }
  // formatValue would say true or false here; parseBool reads either pair.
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
  return {};
}

}  // namespace tarquel::cli
