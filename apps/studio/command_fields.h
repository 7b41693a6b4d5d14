// Reading the fields of the page's commands: a field that is missing, of the wrong kind or out
// of range is refused with BadRequest (400), and nothing is done.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace tarquel::studio {

// A malformed command: 400.
class BadRequest : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A well-formed command that cannot be done now (no dialog open, nothing to undo): 409,
// with a reason word for the page when it can do something about it.
class Refused : public std::runtime_error {
 public:
  explicit Refused(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// An integer field within [low, high].
int64_t integerField(const nlohmann::json& command, const char* name, int64_t low, int64_t high);
// A finite number field.
double numberField(const nlohmann::json& command, const char* name);
// A string field of at most maxBytes bytes.
std::string textField(const nlohmann::json& command, const char* name, size_t maxBytes);
// A boolean field; fallback when it is absent.
bool flagField(const nlohmann::json& command, const char* name, bool fallback);
// An array field of at most maxItems elements.
const nlohmann::json& arrayField(const nlohmann::json& command, const char* name, size_t maxItems);

}  // namespace tarquel::studio
