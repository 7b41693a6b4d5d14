/*
 * Builds a list of steps, from a text script or from direct calls, and plays it against dialogs as
 * they open. Parsing cuts the script into commands, and each built-in command appends its step
 * through the same methods a program calls. During a modal run, next performs one user action per
 * call, running the inspections and program steps it meets on the way; finish plays what remains
 * when no dialog is open. Both advance the same position, done_, and a failure moves it to the end
 * of the list so that no later step runs.
 */
#include "platform/dialogs/scripted_driver.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "platform/charconv/float_chars.h"
#include "platform/dialogs/dialog_error.h"
#include "platform/dialogs/number_text.h"
#include "platform/dialogs/user_session.h"

namespace tarquel::dialogs {

namespace {

// The carriage return is trimmed here so that scripts with CRLF line ends read the same. The
// newline is not listed because parse has already cut the text there.
constexpr std::string_view kBlanks = " \t\r";

// Used only for step descriptions, so a number that cannot be written becomes "?" instead of an
// error.
std::string numberText(float value) {
  char text[64];
  auto [end, error] = chars::toChars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

// Keeps the trimmed text beside its words, because the words lose the spacing that rest needs to
// give back. A blank command yields no words, which parse skips.
ScriptCommand split(size_t line, std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  text = first == std::string_view::npos ? std::string_view()
                                         : text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
  ScriptCommand command{line, std::string(text), {}};
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    // The last word has no blank after it; min turns the npos of that search into the length of
    // what is left.
    const auto end = std::min(rest.find_first_of(" \t"), rest.size());
    command.words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  return command;
}

int32_t integerAt(const ScriptCommand& command, size_t word, const char* what) {
  if (word >= command.words.size()) command.fail(std::string("the ") + what + " is missing");
  const std::string& text = command.words[word];
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Checking end refuses trailing characters, as in "12x", where from_chars stops after 12 and
  // reports no error. A leading plus sign and numbers beyond 32 bits are refused too.
  if (error != std::errc() || end != text.data() + text.size()) {
    command.fail(std::string("the ") + what + " \"" + text + "\" is not a whole number");
  }
  return value;
}

// Tells an entry number from an entry's text for "pick". The whole word must be a number within 32
// bits, so "12pt" counts as text.
bool isInteger(const std::string& text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

float valueAt(const ScriptCommand& command, size_t word) {
  if (word >= command.words.size()) command.fail("the value is missing");
  std::optional<float> value = parseNumber(command.words[word]);
  if (!value) command.fail("the value \"" + command.words[word] + "\" is not a number");
  return *value;
}

// Checks only for too many words; missing ones are reported by the functions that read them.
void expectWords(const ScriptCommand& command, size_t count) {
  if (command.words.size() > count) command.fail("unexpected \"" + command.words[count] + "\"");
}

// Ignores case for the letters A to Z only and without regard to the locale; other bytes, such as
// accented letters, must match exactly.
bool sameText(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(x) == lower(y);
         });
}

std::string where(const DialogState& state, int32_t itemId) {
  return "dialog " + std::to_string(state.templateId) + ", item " + std::to_string(itemId);
}

// Reads the driver's own commands; false for one it does not know.
bool readAction(const ScriptCommand& command, ScriptedDriver& driver) {
  // The command must have at least one word; parse drops empty ones before calling.
  const std::string& action = command.words.front();
  if (action == "click" || action == "toggle") {
    const int32_t itemId = integerAt(command, 1, "item");
    expectWords(command, 2);
    if (action == "click") driver.click(itemId);
    if (action == "toggle") driver.toggle(itemId);
  } else if (action == "type") {
    // The text keeps its inner blanks, and "type 5" alone types an empty text. It cannot contain a
    // semicolon, since parse ends the command there.
    driver.type(integerAt(command, 1, "item"), command.rest(2));
  } else if (action == "set") {
    driver.setValue(integerAt(command, 1, "item"), valueAt(command, 2));
    // Checking after the step is added does no harm: the exception leaves parse, and the driver
    // being built is dropped with it.
    expectWords(command, 3);
  } else if (action == "pick") {
    const int32_t itemId = integerAt(command, 1, "item");
    if (command.words.size() < 3) command.fail("the entry is missing");
    // A whole number as the first word means an entry's position, so "pick 7 2 Black" is refused
    // for its extra word and not looked up as text.
    if (isInteger(command.words[2])) {
      driver.pick(itemId, integerAt(command, 2, "entry"));
      expectWords(command, 3);
    } else {
      driver.pick(itemId, command.rest(2));
    }
  } else if (action == "drag") {
    const int32_t itemId = integerAt(command, 1, "item");
    std::vector<float> values;
    for (size_t word = 2; word < command.words.size(); ++word) values.push_back(valueAt(command, word));
    if (values.empty()) command.fail("a drag needs at least one value");
    driver.drag(itemId, std::move(values));
  } else if (action == "enter" || action == "ok") {
    expectWords(command, 1);
    driver.pressEnter();
  } else if (action == "escape" || action == "cancel") {
    expectWords(command, 1);
    driver.pressEscape();
  } else if (action == "close") {
    expectWords(command, 1);
    driver.close();
  } else {
    // Gives parse the chance to offer the command to the extension.
    return false;
  }
  return true;
}

}  // namespace

// Skips count words, each with the blanks before it, working on text so that the spacing of the
// remainder survives.
std::string ScriptCommand::rest(size_t count) const {
  std::string_view tail = text;
  for (size_t word = 0; word < count; ++word) {
    tail.remove_prefix(std::min(tail.find_first_not_of(" \t"), tail.size()));
    tail.remove_prefix(std::min(tail.find_first_of(" \t"), tail.size()));
  }
  // Only one separator is dropped; further blanks belong to the result. For "type 5   x", rest(2)
  // gives "  x", with two blanks.
  if (!tail.empty()) tail.remove_prefix(1);
  return std::string(tail);
}

// Callers rely on this not returning: integerAt, for one, indexes words right after its check.
void ScriptCommand::fail(const std::string& fault) const {
  throw ScriptError("line " + std::to_string(line) + " (\"" + text + "\"): " + fault);
}

// A step carries one of three functions: a user action, an inspection or a program step. The next
// method tells them apart by which is set, looking for the action last.
ScriptedDriver& ScriptedDriver::add(std::string description, std::function<void(UserSession&)> action) {
  steps_.push_back({std::move(description), false, std::move(action), nullptr, nullptr});
  return *this;
}

ScriptedDriver& ScriptedDriver::click(int32_t itemId) {
  return add("click " + std::to_string(itemId), [itemId](UserSession& s) { s.click(itemId); });
}

ScriptedDriver& ScriptedDriver::type(int32_t itemId, std::string text) {
  // Built before the call below, because text is moved into the lambda there.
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

ScriptedDriver& ScriptedDriver::pick(int32_t itemId, std::string entryText) {
  std::string description = "pick " + std::to_string(itemId) + " " + entryText;
  return add(std::move(description), [itemId, entryText = std::move(entryText)](UserSession& s) {
    // The text is looked up when the step runs, since the entries are those of the dialog open at
    // that moment and earlier steps may have changed them.
    const DialogState state = s.state();
    const std::vector<EntryState>& list = state.item(itemId).entries;
    std::string texts;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].separator) continue;
      // Positions count from 1 and include separators: with "A", a separator and "B", picking "B"
      // passes 3. The first of several equal texts wins.
      if (sameText(list[i].text, entryText)) return s.pick(itemId, static_cast<int32_t>(i + 1));
      texts += (texts.empty() ? "\"" : ", \"") + list[i].text + "\"";
    }
    const std::string entries = texts.empty() ? std::string(" in an empty list") : "; the entries are " + texts;
    throw DialogError(kBadParameterErr, where(state, itemId) + ": no entry \"" + entryText + "\"" + entries);
  });
}

ScriptedDriver& ScriptedDriver::drag(int32_t itemId, std::vector<float> values) {
  std::string description = "drag " + std::to_string(itemId);
  for (float value : values) description += " " + numberText(value);
  return add(std::move(description),
             [itemId, values = std::move(values)](UserSession& s) { s.drag(itemId, values); });
}

// Performs an ordinary click, but only after checking the item's kind, which must wait until the
// step runs and a dialog is there to ask.
ScriptedDriver& ScriptedDriver::toggle(int32_t itemId) {
  return add("toggle " + std::to_string(itemId), [itemId](UserSession& s) {
    const DialogState state = s.state();
    const ItemKind kind = state.item(itemId).kind;
    if (kind != ItemKind::CheckBox && kind != ItemKind::PictureStatic) {
      throw DialogError(kWrongTypeErr, where(state, itemId) + ": a " + kindName(kind) +
                                           " cannot be toggled, only a check box or a picture");
    }
    s.click(itemId);
  });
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
  steps_.push_back({"inspect", false, nullptr, std::move(inspection), nullptr});
  return *this;
}

ScriptedDriver& ScriptedDriver::perform(std::string description, std::function<void()> step) {
  steps_.push_back({std::move(description), false, nullptr, nullptr, std::move(step)});
  return *this;
}

// Commands end at a newline or a semicolon, and those on one line share its number. A comment also
// ends at a semicolon, so "# note; click 3" still clicks item 3.
ScriptedDriver ScriptedDriver::parse(std::string_view script, const Extension& extension) {
  ScriptedDriver driver;
  size_t line = 1;
  while (!script.empty()) {
    const auto end = std::min(script.find_first_of("\n;"), script.size());
    const ScriptCommand command = split(line, script.substr(0, end));
    // Counted only after split has taken the number, so that a command carries the line it stands
    // on.
    if (end < script.size() && script[end] == '\n') ++line;
    script.remove_prefix(std::min(end + 1, script.size()));
    if (command.words.empty() || command.words.front().front() == '#') continue;
    const size_t before = driver.steps_.size();
    // Built-in actions are tried first, so an extension can add actions but not replace these.
    if (!readAction(command, driver) && !(extension && extension(command, driver))) {
      command.fail("unknown action \"" + command.words.front() + "\"");
    }
    for (size_t i = before; i < driver.steps_.size(); ++i) {
      driver.steps_[i].description = "line " + std::to_string(command.line) + " (\"" + command.text + "\")";
      driver.steps_[i].located = true;
    }
  }
  return driver;
}

std::string ScriptedDriver::named(size_t number, const Step& step) {
  return step.located ? step.description : "step " + std::to_string(number) + " (" + step.description + ")";
}

void ScriptedDriver::fail(size_t number, const Step& step, const std::string& fault) {
  failure_ = named(number, step) + ": " + fault;
  // Ends the loops of next and finish, including those of outer calls still in progress.
  done_ = steps_.size();
}

bool ScriptedDriver::next(UserSession& session) {
  while (done_ < steps_.size()) {
    const Step& step = steps_[done_];
    // Advanced before the step runs, because the step may start another modal run that calls next
    // on this driver; that call must go on with the following step, not repeat this one.
    const size_t number = ++done_;
    try {
      if (step.program) {
        step.program();
      } else if (step.inspection) {
        step.inspection(session.state());
      } else {
        // Recorded before the action, so it names the action even when that throws; lastState_ is
        // then left as it was.
        lastAction_ = named(number, step);
        step.action(session);
        lastState_ = session.state();
        return true;
      }
    } catch (const std::exception& error) {
      // The failure leaves no steps, so the loop ends and next returns false, on which the modal
      // run closes its dialog as the close box would.
      fail(number, step, error.what());
    }
  }
  return false;
}

void ScriptedDriver::finish() {
  while (done_ < steps_.size()) {
    const Step& step = steps_[done_];
    const size_t number = ++done_;
    // Only program steps can run without a dialog. A leftover action or inspection means the
    // dialogs closed earlier than the steps expected, and counts as a failure.
    if (!step.program) return fail(number, step, "no dialog is open");
    try {
      step.program();
    } catch (const std::exception& error) {
      fail(number, step, error.what());
    }
  }
}

}  // namespace tarquel::dialogs
