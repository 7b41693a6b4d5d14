// One recorded value of an action event: a 32-bit integer, a 32-bit float with an optional
// unit, or a boolean.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace tarquel::actions {

// The order matches the alternatives of Value::number.
enum class ValueType { Long, Real, Bool };

// The type's code (kActionTypeLong, kActionTypeReal, kActionTypeBool).
uint32_t typeCode(ValueType type);
// The type of a type code; nullopt for a code that is none of the three.
std::optional<ValueType> typeFromCode(uint32_t code);
// "long", "real" or "bool": the code's four characters.
std::string_view typeName(ValueType type);

// True for the unit codes the host knows: kActionUnitNone and kActionUnitAngle.
bool isKnownUnit(uint32_t unit);

struct Value {
  std::variant<int32_t, float, bool> number;
  // Reals only: the unit it was set with; nullopt for a real set without one.
  std::optional<uint32_t> unit;

  static Value integer(int32_t v) { return {v, std::nullopt}; }
  static Value real(float v, std::optional<uint32_t> unit = std::nullopt) { return {v, unit}; }
  static Value boolean(bool v) { return {v, std::nullopt}; }

  ValueType type() const { return static_cast<ValueType>(number.index()); }

  friend bool operator==(const Value&, const Value&) = default;
};

}  // namespace tarquel::actions
