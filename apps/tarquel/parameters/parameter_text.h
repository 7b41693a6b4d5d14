// A parameter as the tool shows it: its type in words, its default, and the values it takes.
#pragma once

#include <optional>
#include <string>

#include "apps/tarquel/catalog/catalog.h"

namespace tarquel::cli {

// "number", "whole number", "on/off", or "choice" for a parameter with choices.
std::string typeWords(const Parameter& parameter);

// The value as --set takes it: a choice's text when the value is one of its choices, else
// formatValue's text.
std::string valueText(const Parameter& parameter, const actions::Value& value);

// The values the parameter takes: "5 to 500" for a range, "Square (1), Spike (2)" for
// choices, "yes or no" for on/off; empty when nothing is known.
std::string valuesText(const Parameter& parameter);

}  // namespace tarquel::cli
