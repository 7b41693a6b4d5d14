/*
 * Switches translate ValueType to and from the host's type codes and to its text name, each with a
 * fallback for input outside the three.
 */
#include "platform/actions/value.h"

#include "platform/sdk/action_manager_suite.h"

namespace tarquel::actions {

uint32_t typeCode(ValueType type) {
  switch (type) {
    case ValueType::Long:
      return kActionTypeLong;
    case ValueType::Real:
      return kActionTypeReal;
    case ValueType::Bool:
      return kActionTypeBool;
  }
  return 0;
}

std::optional<ValueType> typeFromCode(uint32_t code) {
  switch (code) {
    case kActionTypeLong:
      return ValueType::Long;
    case kActionTypeReal:
      return ValueType::Real;
    case kActionTypeBool:
      return ValueType::Bool;
  }
  return std::nullopt;
}

std::string_view typeName(ValueType type) {
  switch (type) {
    case ValueType::Long:
      return "long";
    case ValueType::Real:
      return "real";
    case ValueType::Bool:
      return "bool";
  }
  return "";
}

// kActionUnitNone counts as known, so a real can carry it explicitly, which differs from the
// nullopt of a real set without a unit.
bool isKnownUnit(uint32_t unit) { return unit == kActionUnitNone || unit == kActionUnitAngle; }

}  // namespace tarquel::actions
