/*
 * Converts between typed text and the values of recorded actions, and finds a value in an event by
 * its key. The type a value holds decides how it is read, written and compared. Text that does not
 * fit comes back as nullopt and an absent key as nullptr, so callers word their own errors.
 */
#include "apps/tarquel/parameters/parameter_value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/charconv/float_chars.h"

namespace tarquel::cli {

namespace {
// Changes only the letters A to Z, whatever the locale.
std::string lowered(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // from_chars takes no sign of its own but '-'; a second sign is refused here.
  if (text.empty() || text.front() == '+') return std::nullopt;
  Number n{};
  const auto [end, error] = chars::fromChars(text.data(), text.data() + text.size(), n);
  // The whole text must be used up: "1.5" read as an int32_t stops at the dot and is refused, not
  // cut to 1. A number outside the type's range is refused through error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<bool> parseBool(std::string_view text) {
  const std::string s = lowered(text);
  for (std::string_view yes : {"true", "1", "on", "yes"}) {
    if (s == yes) return true;
  }
  for (std::string_view no : {"false", "0", "off", "no"}) {
    if (s == no) return false;
  }
  return std::nullopt;
}
}  // namespace

// Only the type and, for a real, the unit of like matter; its number is not looked at.
std::optional<actions::Value> parseValue(std::string_view text, const actions::Value& like) {
  switch (like.type()) {
    case actions::ValueType::Long:
      if (const auto n = parseNumber<int32_t>(text)) return actions::Value::integer(*n);
      return std::nullopt;
    case actions::ValueType::Real:
      // "inf" and "nan" read as numbers; a parameter must be finite.
      if (const auto x = parseNumber<float>(text); x && std::isfinite(*x))
        return actions::Value::real(*x, like.unit);
      return std::nullopt;
    case actions::ValueType::Bool:
      if (const auto b = parseBool(text)) return actions::Value::boolean(*b);
      return std::nullopt;
  }
  return std::nullopt;
}

std::string formatValue(const actions::Value& value) {
  switch (value.type()) {
    case actions::ValueType::Long:
      return std::to_string(std::get<int32_t>(value.number));
    case actions::ValueType::Real: {
      std::array<char, 64> buffer{};
      const auto result = chars::toChars(buffer.data(), buffer.data() + buffer.size(), std::get<float>(value.number));
      // The text ends at result.ptr; the rest of the buffer is not part of it.
      return std::string(buffer.data(), result.ptr);
    }
    case actions::ValueType::Bool:
      return std::get<bool>(value.number) ? "true" : "false";
  }
  return {};
}

bool sameNumber(const actions::Value& a, const actions::Value& b) {
  // The comparison is exact, without tolerance, and a Long 1 differs from a Real 1.
  return a.type() == b.type() && a.number == b.number;
}

std::optional<double> numberOf(const actions::Value& value) {
  // A double holds each int32_t and each float exactly, so a range check on the result loses
  // nothing.
  if (const auto* n = std::get_if<int32_t>(&value.number)) return *n;
  if (const auto* x = std::get_if<float>(&value.number)) return *x;
  return std::nullopt;
}

namespace {
// The event's value for key, as const as the event.
template <typename Event>
auto* keyedValue(Event& event, uint32_t key) {
  // decltype does not evaluate front(), so an event without values is fine here; the pointer is to
  // const when Event is const.
  decltype(&event.values.front().second) found = nullptr;
  for (auto& [k, value] : event.values) {
    // The first entry wins should a key occur twice.
    if (k == key && found == nullptr) found = &value;
  }
  return found;
}
}  // namespace

const actions::Value* valueOf(const actions::RecordedEvent& event, uint32_t key) { return keyedValue(event, key); }
actions::Value* valueOf(actions::RecordedEvent& event, uint32_t key) { return keyedValue(event, key); }

}  // namespace tarquel::cli
