#include "platform/actions/action_set_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/actions/action_error.h"
#include "platform/actions/four_char_code.h"
#include "platform/charconv/float_chars.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"

namespace tarquel::actions {

namespace {

using Json = nlohmann::json;

// A double rounds to a finite float below this bound: the midpoint between the largest
// float and 2^128, which itself rounds (to even) up to infinity.
constexpr double kFloatLimit = 0x1.ffffffp127;

// The text of a nlohmann exception without its "[json.exception.x.nnn] " prefix.
std::string jsonMessage(const nlohmann::json::exception& e) {
  std::string_view what = e.what();
  const size_t end = what.find("] ");
  return std::string(end == std::string_view::npos ? what : what.substr(end + 2));
}

// A text of the file for a message: quoted and escaped as in JSON, cut to 40 bytes.
std::string shownText(std::string_view text) {
  size_t end = std::min<size_t>(text.size(), 40);
  while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end;  // never cut inside a UTF-8 sequence
  }
  const std::string cut(text.substr(0, end));
  return Json(cut).dump(-1, ' ', false, Json::error_handler_t::replace) +
         (end < text.size() ? "..." : "");
}

// A value of the file for a message: a number, bool or null as written, a string as shown
// above, an array or object by its kind (a deeply nested one must not be printed).
std::string shownValue(const Json& j) {
  if (j.is_array()) return "an array";
  if (j.is_object()) return "an object";
  if (j.is_string()) return shownText(j.get_ref<const std::string&>());
  return j.dump();
}

// Validates a parsed document into an ActionSet; every fault names the file and where in
// the document it lies, as in "actions[0].values[1].key".
class Reader {
 public:
  explicit Reader(const std::filesystem::path& file) : file_(file) {}

  ActionSet actionSet(const Json& root) const {
    const std::string top = "top level";
    expectObject(root, top, {"name", "actions"});
    ActionSet set;
    set.name = text(field(root, "name", top), "name");
    const Json& actions = field(root, "actions", top);
    if (!actions.is_array()) fail("actions", "is not an array");
    for (size_t i = 0; i < actions.size(); ++i) {
      set.events.push_back(event(actions[i], "actions[" + std::to_string(i) + "]"));
    }
    return set;
  }

 private:
  [[noreturn]] void fail(const std::string& where, const std::string& fault) const {
    throw ActionError(file_.string() + ": " + where + ": " + fault);
  }

  // Checks that j is an object holding only the fields allowed.
  void expectObject(const Json& j, const std::string& where,
                    std::initializer_list<std::string_view> allowed) const {
    if (!j.is_object()) fail(where, "is not an object");
    for (const auto& item : j.items()) {
      bool known = false;
      for (std::string_view name : allowed) known = known || item.key() == name;
      if (!known) fail(where, "unexpected field " + shownText(item.key()));
    }
  }

  const Json& field(const Json& object, const char* name, const std::string& where) const {
    auto it = object.find(name);
    if (it == object.end()) fail(where, "missing field " + shownText(name));
    return *it;
  }

  std::string text(const Json& j, const std::string& where) const {
    if (!j.is_string()) fail(where, "is not a string");
    return j.get<std::string>();
  }

  uint32_t code(const Json& j, const std::string& where) const {
    const std::string s = text(j, where);
    auto code = parseFourCharCode(s);
    if (!code) fail(where, shownText(s) + " is not four printable ASCII characters");
    return *code;
  }

  int32_t integer(const Json& j, const std::string& where) const {
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    if (!j.is_number()) fail(where, "is not a number");
    // A number with an integral value counts, written 7.0 as well as 7.
    if (j.is_number_float()) {
      const double d = j.get<double>();
      if (std::trunc(d) != d) fail(where, j.dump() + " is not an integer");
      if (d < kMin || d > kMax) fail(where, j.dump() + " is out of the 32-bit range");
      return static_cast<int32_t>(d);
    }
    const bool inRange = j.is_number_unsigned()
                             ? j.get<uint64_t>() <= static_cast<uint64_t>(kMax)
                             : j.get<int64_t>() >= kMin && j.get<int64_t>() <= kMax;
    if (!inRange) fail(where, j.dump() + " is out of the 32-bit range");
    return j.get<int32_t>();
  }

  float real(const Json& j, const std::string& where) const {
    if (!j.is_number()) fail(where, "is not a number");
    const double d = j.get<double>();
    if (!(std::fabs(d) < kFloatLimit)) fail(where, j.dump() + " is out of float range");
    return static_cast<float>(d);
  }

  RecordedEvent event(const Json& j, const std::string& where) const {
    expectObject(j, where, {"event", "dialog", "values"});
    RecordedEvent e;
    e.event = text(field(j, "event", where), where + ".event");
    if (e.event.empty()) fail(where + ".event", "is empty");
    e.dialogStatus = integer(field(j, "dialog", where), where + ".dialog");
    const Json& values = field(j, "values", where);
    if (!values.is_array()) fail(where + ".values", "is not an array");
    for (size_t i = 0; i < values.size(); ++i) {
      const std::string at = where + ".values[" + std::to_string(i) + "]";
      auto [key, value] = keyedValue(values[i], at);
      for (const auto& earlier : e.values) {
        if (earlier.first == key) fail(at + ".key", "key " + describeCode(key) + " appears twice");
      }
      e.values.emplace_back(key, value);
    }
    return e;
  }

  std::pair<uint32_t, Value> keyedValue(const Json& j, const std::string& where) const {
    expectObject(j, where, {"key", "type", "unit", "value"});
    const uint32_t key = code(field(j, "key", where), where + ".key");
    const std::string typeText = text(field(j, "type", where), where + ".type");
    const auto typeCode = parseFourCharCode(typeText);
    const auto type = typeCode ? typeFromCode(*typeCode) : std::nullopt;
    if (!type) {
      fail(where + ".type", "unknown type " + shownText(typeText) + " (long, real or bool)");
    }
    std::optional<uint32_t> unit;
    if (auto it = j.find("unit"); it != j.end()) {
      if (*type != ValueType::Real) fail(where + ".unit", "a unit is allowed on a real only");
      unit = code(*it, where + ".unit");
      if (!isKnownUnit(*unit)) {
        fail(where + ".unit", "unknown unit " + shownValue(*it));
      }
    }
    const Json& number = field(j, "value", where);
    const std::string at = where + ".value";
    switch (*type) {
      case ValueType::Long:
        return {key, Value::integer(integer(number, at))};
      case ValueType::Real:
        return {key, Value::real(real(number, at), unit)};
      case ValueType::Bool:
        break;
    }
    if (!number.is_boolean()) fail(at, shownValue(number) + " is not true or false");
    return {key, Value::boolean(number.get<bool>())};
  }

  const std::filesystem::path& file_;
};

// The number a float is written as: the double of its shortest decimal form when that reads
// back as the same float (0.1f is written 0.1), else the float's exact double value.
double writtenNumber(float v) {
  char digits[32];
  const auto printed = chars::toChars(digits, digits + sizeof digits, v);
  double d = 0;
  chars::fromChars(digits, printed.ptr, d);
  return static_cast<float>(d) == v ? d : static_cast<double>(v);
}

// Writes a set with one line per value, so that a person can find and change a value:
//   {
//     "name": "Tidy up",
//     "actions": [
//       {"event": "ai_plugin_tarquel_reversepath", "dialog": 0, "values": [
//         {"key": "fltr", "type": "long", "value": 3}]}
//     ]
//   }
class Writer {
 public:
  explicit Writer(const std::filesystem::path& file) : file_(file) {}

  std::string actionSet(const ActionSet& set) const {
    std::string out = "{\n  \"name\": " + Json(set.name).dump() + ",\n  \"actions\": [";
    for (size_t i = 0; i < set.events.size(); ++i) {
      out += (i == 0 ? "\n    " : ",\n    ") +
             event(set.events[i], "actions[" + std::to_string(i) + "]");
    }
    out += set.events.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
  }

 private:
  [[noreturn]] void fail(const std::string& where, const std::string& fault) const {
    throw ActionError(file_.string() + ": cannot be written: " + where + ": " + fault);
  }

  std::string code(uint32_t c, const std::string& where) const {
    auto text = fourCharText(c);
    if (!text) fail(where, describeCode(c) + " is not four printable ASCII characters");
    return Json(*text).dump();
  }

  std::string event(const RecordedEvent& e, const std::string& where) const {
    std::string out = "{\"event\": " + Json(e.event).dump() +
                      ", \"dialog\": " + std::to_string(e.dialogStatus) + ", \"values\": [";
    for (size_t i = 0; i < e.values.size(); ++i) {
      const auto& [key, v] = e.values[i];
      out += (i == 0 ? "\n      " : ",\n      ") +
             value(key, v, where + ".values[" + std::to_string(i) + "]");
    }
    return out + "]}";
  }

  std::string value(uint32_t key, const Value& v, const std::string& where) const {
    std::string out = "{\"key\": " + code(key, where + ".key") + ", \"type\": \"" +
                      std::string(typeName(v.type())) + "\"";
    if (v.unit) {
      if (v.type() != ValueType::Real) {
        fail(where + ".unit", "a unit on a value that is not a real");
      }
      if (!isKnownUnit(*v.unit)) fail(where + ".unit", "unknown unit " + describeCode(*v.unit));
      out += ", \"unit\": " + code(*v.unit, where + ".unit");
    }
    out += ", \"value\": ";
    if (const auto* f = std::get_if<float>(&v.number)) {
      if (!std::isfinite(*f)) fail(where + ".value", "the real is not finite");
      out += Json(writtenNumber(*f)).dump();
    } else if (const auto* n = std::get_if<int32_t>(&v.number)) {
      out += std::to_string(*n);
    } else {
      out += std::get<bool>(v.number) ? "true" : "false";
    }
    return out + "}";
  }

  const std::filesystem::path& file_;
};

}  // namespace

ActionSet loadActionSet(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A folder opens for reading on POSIX and fails later, but not on Windows: either way it
    // is a file that cannot be read.
    std::error_code ec;
    throw ActionError(file.string() + (std::filesystem::is_directory(file, ec) ? ": cannot be read" : ": cannot be opened"));
  }
  const std::optional<std::string> bytes = svg::readAtMost(in, kActionSetLimit);
  if (in.bad()) throw ActionError(file.string() + ": cannot be read");
  if (!bytes) throw ActionError(svg::tooLargeText(file.string(), kActionSetLimit, "an action set"));
  return parseActionSet(*bytes, file);
}

ActionSet parseActionSet(std::string_view text, const std::filesystem::path& file) {
  Json root;
  try {
    root = Json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw ActionError(file.string() + ": not JSON: " + jsonMessage(e));
  }
  return Reader(file).actionSet(root);
}

std::string actionSetText(const ActionSet& set, const std::filesystem::path& file) {
  try {
    return Writer(file).actionSet(set);
  } catch (const nlohmann::json::exception& e) {
    throw ActionError(file.string() + ": cannot be written: " + jsonMessage(e));
  }
}

void saveActionSet(const ActionSet& set, const std::filesystem::path& file) {
  const std::string text = actionSetText(set, file);
  try {
    svg::writeFileAtomically(file, text);
  } catch (const svg::SvgError& e) {
    throw ActionError(e.what());
  }
}

}  // namespace tarquel::actions
