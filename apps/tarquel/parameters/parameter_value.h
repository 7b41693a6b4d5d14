// Parameter values typed on the command line, values as the tool shows them, and the value an
// event holds for a key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/actions/action_set.h"
#include "platform/actions/value.h"

namespace tarquel::cli {

// text read as a value of like's type, with like's unit: a long as a decimal 32-bit integer;
// a real as a decimal number that is finite as a 32-bit float; a bool as true/false, 1/0,
// on/off or yes/no (any case). A leading '+' is allowed for numbers. Nullopt when text is
// not such a value.
std::optional<actions::Value> parseValue(std::string_view text, const actions::Value& like);

// The value as it reads back with parseValue: an integer, the shortest decimal text of the
// float, or true/false.
std::string formatValue(const actions::Value& value);

// Whether two values are the same of the same type (the unit aside).
bool sameNumber(const actions::Value& a, const actions::Value& b);

// The number a long or a real holds; nullopt for a bool.
std::optional<double> numberOf(const actions::Value& value);

// The value the event holds for key; nullptr when it holds none.
const actions::Value* valueOf(const actions::RecordedEvent& event, uint32_t key);
actions::Value* valueOf(actions::RecordedEvent& event, uint32_t key);

}  // namespace tarquel::cli
