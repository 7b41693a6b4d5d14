/*
 * Reads typed fields out of a command's JSON. Each reader finds its field, checks the kind and
 * then any limit, and throws BadRequest with the field's name at the first failure. A value is
 * therefore returned only after it has passed its checks.
 */
#include "apps/studio/command_fields.h"

#include <cmath>

namespace tarquel::studio {
namespace {

// The reference points into command, which must outlive it.
const nlohmann::json& field(const nlohmann::json& command, const char* name) {
  const auto it = command.find(name);
  if (it == command.end()) throw BadRequest(std::string("the command has no \"") + name + "\"");
  return *it;
}

}  // namespace

int64_t integerField(const nlohmann::json& command, const char* name, int64_t low, int64_t high) {
  const nlohmann::json& value = field(command, name);
  if (!value.is_number_integer()) throw BadRequest(std::string("\"") + name + "\" is not an integer");
  // An unsigned value beyond the signed range is out of range whatever the bounds.
  if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(high))
    throw BadRequest(std::string("\"") + name + "\" is out of range");
  // With high not negative, an unsigned value that gets here fits int64_t. Unchecked,
  // 18446744073709551615 would turn into -1 and pass wherever low is below 0.
  const int64_t number = value.get<int64_t>();
  if (number < low || number > high) throw BadRequest(std::string("\"") + name + "\" is out of range");
  return number;
}

double numberField(const nlohmann::json& command, const char* name) {
  const nlohmann::json& value = field(command, name);
  // Integers count as numbers too: 3 is returned as 3.0.
  if (!value.is_number() || !std::isfinite(value.get<double>()))
    throw BadRequest(std::string("\"") + name + "\" is not a finite number");
  return value.get<double>();
}

std::string textField(const nlohmann::json& command, const char* name, size_t maxBytes) {
  const nlohmann::json& value = field(command, name);
  if (!value.is_string()) throw BadRequest(std::string("\"") + name + "\" is not a text");
  std::string text = value.get<std::string>();
  // The limit counts UTF-8 bytes, not characters: "é" takes 2.
  if (text.size() > maxBytes) throw BadRequest(std::string("\"") + name + "\" is too long");
  return text;
}

bool flagField(const nlohmann::json& command, const char* name, bool fallback) {
  const auto it = command.find(name);
  // Only a missing field gives fallback; one that is present as null is refused below.
  if (it == command.end()) return fallback;
  if (!it->is_boolean()) throw BadRequest(std::string("\"") + name + "\" is not true or false");
  return it->get<bool>();
}

const nlohmann::json& arrayField(const nlohmann::json& command, const char* name, size_t maxItems) {
  const nlohmann::json& value = field(command, name);
  if (!value.is_array()) throw BadRequest(std::string("\"") + name + "\" is not a list");
  if (value.size() > maxItems) throw BadRequest(std::string("\"") + name + "\" holds too many elements");
  return value;
}

}  // namespace tarquel::studio
