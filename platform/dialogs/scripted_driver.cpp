#include "platform/dialogs/scripted_driver.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "platform/dialogs/number_text.h"
#include "platform/dialogs/user_session.h"

namespace tarquel::dialogs {

namespace {

std::string numberText(float value) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

// The words of one command; the rest after the first two words is kept for "type".
struct Command {
  std::string text;
  std::vector<std::string> words;
  std::string afterItem;  // everything after the action, the item and one blank
};

Command split(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r";
  const auto first = line.find_first_not_of(kBlanks);
  line = first == std::string_view::npos ? std::string_view()
                                         : line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
  Command command{std::string(line), {}, {}};
  std::string_view rest = line;
  while (!rest.empty()) {
    const auto start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const auto end = std::min(rest.find_first_of(" \t"), rest.size());
    command.words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end);
    if (command.words.size() == 2) command.afterItem = rest.empty() ? rest : rest.substr(1);
  }
  return command;
}

[[noreturn]] void bad(size_t index, const Command& command, const std::string& fault) {
  throw ScriptError("command " + std::to_string(index) + " (\"" + command.text + "\"): " + fault);
}

int32_t integerAt(size_t index, const Command& command, size_t word, const char* what) {
  if (word >= command.words.size()) bad(index, command, std::string("the ") + what + " is missing");
  const std::string& text = command.words[word];
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    bad(index, command, std::string("the ") + what + " \"" + text + "\" is not a whole number");
  }
  return value;
}

float valueAt(size_t index, const Command& command, size_t word) {
  if (word >= command.words.size()) bad(index, command, "the value is missing");
  std::optional<float> value = parseNumber(command.words[word]);
  if (!value) bad(index, command, "the value \"" + command.words[word] + "\" is not a number");
  return *value;
}

void expectWords(size_t index, const Command& command, size_t count) {
  if (command.words.size() > count) bad(index, command, "unexpected \"" + command.words[count] + "\"");
}

}  // namespace

ScriptedDriver& ScriptedDriver::add(std::string description, std::function<void(UserSession&)> action) {
  steps_.push_back({std::move(description), std::move(action), nullptr});
  return *this;
}

ScriptedDriver& ScriptedDriver::click(int32_t itemId) {
  return add("click " + std::to_string(itemId), [itemId](UserSession& s) { s.click(itemId); });
}

ScriptedDriver& ScriptedDriver::type(int32_t itemId, std::string text) {
  std::string description = "type " + std::to_string(itemId) + " " + text;
  return add(std::move(description), [itemId, text = std::move(text)](UserSession& s) { s.type(itemId, text); });
}

ScriptedDriver& ScriptedDriver::setValue(int32_t itemId, float value) {
  return add("set " + std::to_string(itemId) + " " + numberText(value),
             [itemId, value](UserSession& s) { s.setValue(itemId, value); });
}

ScriptedDriver& ScriptedDriver::pick(int32_t itemId, int32_t entryNumber) {
  return add("pick " + std::to_string(itemId) + " " + std::to_string(entryNumber),
             [itemId, entryNumber](UserSession& s) { s.pick(itemId, entryNumber); });
}

ScriptedDriver& ScriptedDriver::drag(int32_t itemId, std::vector<float> values) {
  std::string description = "drag " + std::to_string(itemId);
  for (float value : values) description += " " + numberText(value);
  return add(std::move(description),
             [itemId, values = std::move(values)](UserSession& s) { s.drag(itemId, values); });
}

ScriptedDriver& ScriptedDriver::pressEnter() {
  return add("enter", [](UserSession& s) { s.pressEnter(); });
}

ScriptedDriver& ScriptedDriver::pressEscape() {
  return add("escape", [](UserSession& s) { s.pressEscape(); });
}

ScriptedDriver& ScriptedDriver::close() {
  return add("close", [](UserSession& s) { s.close(); });
}

ScriptedDriver& ScriptedDriver::inspect(Inspection inspection) {
  steps_.push_back({"inspect", nullptr, std::move(inspection)});
  return *this;
}

ScriptedDriver ScriptedDriver::parse(std::string_view script) {
  ScriptedDriver driver;
  size_t index = 0;
  while (!script.empty()) {
    const auto end = std::min(script.find_first_of("\n;"), script.size());
    const std::string_view line = script.substr(0, end);
    script.remove_prefix(std::min(end + 1, script.size()));
    const Command command = split(line);
    if (command.words.empty() || command.words.front().front() == '#') continue;
    ++index;
    const std::string& action = command.words.front();
    if (action == "click") {
      driver.click(integerAt(index, command, 1, "item"));
      expectWords(index, command, 2);
    } else if (action == "type") {
      driver.type(integerAt(index, command, 1, "item"), command.afterItem);
    } else if (action == "set") {
      driver.setValue(integerAt(index, command, 1, "item"), valueAt(index, command, 2));
      expectWords(index, command, 3);
    } else if (action == "pick") {
      driver.pick(integerAt(index, command, 1, "item"), integerAt(index, command, 2, "entry"));
      expectWords(index, command, 3);
    } else if (action == "drag") {
      const int32_t itemId = integerAt(index, command, 1, "item");
      std::vector<float> values;
      for (size_t word = 2; word < command.words.size(); ++word) values.push_back(valueAt(index, command, word));
      if (values.empty()) bad(index, command, "a drag needs at least one value");
      driver.drag(itemId, std::move(values));
    } else if (action == "enter" || action == "escape" || action == "close") {
      expectWords(index, command, 1);
      if (action == "enter") driver.pressEnter();
      if (action == "escape") driver.pressEscape();
      if (action == "close") driver.close();
    } else {
      bad(index, command, "unknown action \"" + action + "\"");
    }
  }
  return driver;
}

bool ScriptedDriver::next(UserSession& session) {
  while (done_ < steps_.size()) {
    const Step& step = steps_[done_];
    const size_t number = ++done_;
    try {
      if (!step.action) {
        step.inspection(session.state());
        continue;
      }
      step.action(session);
      lastState_ = session.state();
      return true;
    } catch (const std::exception& error) {
      failure_ = "step " + std::to_string(number) + " (" + step.description + "): " + error.what();
      done_ = steps_.size();
    }
  }
  return false;
}

}  // namespace tarquel::dialogs
