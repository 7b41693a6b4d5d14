/*
 * Parses a dialog script and keeps the file contents its commands produce until the caller asks
 * for them. Parsing queues callbacks on the scripted driver and reserves a slot for each file
 * named; the callbacks run later, during the dialog or after it, and fill those slots with text.
 * The script must be aimed at a host before the run; then next feeds an open dialog and finish
 * plays what remains. The loading functions read the text from a file or standard input and refuse
 * scripts whose files clash with the job's.
 */
#include "apps/tarquel/dialogs/dialog_script.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "apps/common/drawing.h"
#include "apps/common/errors.h"
#include "platform/dialogs/dialog_picture.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/host/host.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

// Only state, picture, save, undo and redo are read by readCommand; the other commands belong to
// the driver's parser, so this text has to follow both.
const char* const kDialogScriptHelp = R"(A dialog script holds one command a line (or several separated by ';'); blank lines
and lines starting with '#' are passed over. ITEM is an item's number, as 'tarquel dialog
NAME' lists them. While the dialog is open:
  set ITEM VALUE       a slider moved to VALUE and let go; an edit field given VALUE; a
                       check box set on (1) or off (0)
  type ITEM TEXT       an edit field's text replaced by TEXT and committed
  drag ITEM V1 V2...   a slider dragged through the values, let go at the last
  click ITEM           a button, check box, radio button or picture clicked
  toggle ITEM          a check box flipped; a disclosure triangle opened or closed
  pick ITEM ENTRY      a popup list's entry chosen, by its number (from 1) or its text
  state [FILE]         the dialog's state as text: to standard error, or to FILE
  picture FILE         the dialog as it looks now, drawn into an SVG picture
  save FILE            the drawing as it stands now, with the preview that is shown
  ok | cancel          OK or Cancel (Enter or Escape), which close the dialog
After the dialog:
  undo | redo          the host's undo or redo of the whole run (dialog and filter)
  save FILE            the drawing as it stands then
The files are written when the run is over, once it has succeeded or was cancelled.
For example, Straighten half-way with a look at its preview:
  echo 'set 4 50; save preview.svg; ok' | tarquel run straighten in.svg --dialog - > out.svg
)";

DialogScript::DialogScript(std::string_view text, std::string source) : source_(std::move(source)) {
  try {
    // The callback captures this, and so do the actions it queues, so the object must stay where
    // it was built. driver_ is assigned only once parse returns, hence the driver passed as an
    // argument.
    driver_ = dialogs::ScriptedDriver::parse(text, [this](const dialogs::ScriptCommand& command,
                                                          dialogs::ScriptedDriver& driver) {
      return readCommand(command, driver);
    });
  } catch (const dialogs::ScriptError& e) {
    throw UsageError(source_ + ": " + e.what());
  }
}

// Reserves a slot at parse time and returns its index, which stays valid as outputs_ grows where a
// reference would not. The name is the rest of the command from word fileWord on.
size_t DialogScript::addOutput(const dialogs::ScriptCommand& command, size_t fileWord) {
  std::filesystem::path file;
  try {
    file = svg::utf8Path(command.rest(fileWord));
  } catch (const std::filesystem::filesystem_error&) {
    command.fail("the file's name is not UTF-8 text");
  }
  if (file.empty()) command.fail("the file is missing");
  for (const Output& earlier : outputs_) {
    if (sameFile(earlier.file, file)) command.fail("another command of the script writes " + file.string());
  }
  outputs_.push_back({file, {}, false});
  return outputs_.size() - 1;
}

// Returns false for a word it does not handle, leaving it to the driver's own commands. The
// handled ones only queue work here: target() is not called until a queued action runs, so a
// script can be parsed before it is aimed.
bool DialogScript::readCommand(const dialogs::ScriptCommand& command, dialogs::ScriptedDriver& driver) {
  const std::string& word = command.words.front();
  if (word == "state") {
    if (command.words.size() == 1) {
      // Goes straight to the stream, so unlike the file outputs this text is seen even if the run
      // fails later.
      driver.inspect([this](const dialogs::DialogState& state) { target().err << dialogs::describe(state); });
    } else {
      const size_t output = addOutput(command, 1);
      driver.inspect([this, output](const dialogs::DialogState& state) {
        outputs_[output].text = dialogs::describe(state);
        outputs_[output].written = true;
      });
    }
  } else if (word == "picture") {
    const size_t output = addOutput(command, 1);
    driver.inspect([this, output](const dialogs::DialogState& state) {
      outputs_[output].text = dialogs::dialogPicture(state);
      outputs_[output].written = true;
    });
  } else if (word == "save") {
    const size_t output = addOutput(command, 1);
    driver.perform("save", [this, output] {
      outputs_[output].text = target().drawing.result(target().host.document());
      outputs_[output].written = true;
    });
  } else if (word == "undo" || word == "redo") {
    if (command.words.size() > 1) command.fail("unexpected \"" + command.words[1] + "\"");
    const bool undo = word == "undo";
    // Built now and captured by value, since command is only a reference passed for this call.
    const std::string where = "line " + std::to_string(command.line) + " (\"" + command.text + "\")";
    driver.perform(word, [this, undo, where] {
      // inDialog_ is true only while next is running, so the same command passes when finish plays
      // it.
      if (inDialog_) {
        throw std::runtime_error(std::string(undo ? "undo" : "redo") +
                                 " acts on the whole run: put it after the command that closes the dialog");
      }
      host::Host& host = target().host;
      if (!(undo ? host.undo() : host.redo())) {
        target().err << "tarquel: " << source_ << ": " << where << ": nothing to " << (undo ? "undo" : "redo") << '\n';
      }
    });
  } else {
    return false;
  }
  return true;
}

std::unique_ptr<DialogScript> loadDialogScript(const std::string& argument) {
  const bool standardInput = argument == "-";
  const std::string source = standardInput ? "standard input" : argument;
  std::ifstream file;
  if (!standardInput) {
    file.open(svg::utf8Path(argument), std::ios::binary);
    if (!file) throw InputError(argument + ": cannot read the dialog script: " + std::strerror(errno));
  }
  std::istream& in = standardInput ? std::cin : file;
  const std::optional<std::string> text = svg::readAtMost(in, kDialogScriptLimit);
  // A read error is checked before the empty result, which is reported as a script over the limit.
  if (in.bad()) {
    throw InputError(standardInput ? "cannot read the dialog script from standard input"
                                   : argument + ": cannot read the dialog script");
  }
  if (!text) throw InputError(svg::tooLargeText(source, kDialogScriptLimit, "a dialog script"));
  return std::make_unique<DialogScript>(*text, source);
}

std::unique_ptr<DialogScript> loadDialogScriptFor(
    const Job& job, const std::string& argument,
    const std::vector<std::pair<std::filesystem::path, std::string>>& others) {
  if (argument == "-" && job.input == "-")
    throw UsageError("--dialog - and the drawing cannot both come from standard input");
  const std::filesystem::path scriptFile = svg::utf8Path(argument);
  if (argument != "-") {
    job.checkSideFile(scriptFile, "--dialog");
    for (const auto& [file, name] : others) {
      if (sameFile(scriptFile, file)) throw UsageError("--dialog " + argument + " is " + name);
    }
  }
  std::unique_ptr<DialogScript> script = loadDialogScript(argument);
  // The names of these files are known only after parsing, so they are checked here, while the
  // script's own path is checked above before it is read.
  for (const std::filesystem::path& file : script->files()) {
    job.checkSideFile(file, script->source() + ": the file");
    const std::string fault = script->source() + ": the file " + file.string() + " is ";
    for (const auto& [other, name] : others) {
      if (sameFile(file, other)) throw UsageError(fault + name);
    }
    if (argument != "-" && sameFile(file, scriptFile)) throw UsageError(fault + "the script itself");
  }
  return script;
}

std::vector<std::filesystem::path> DialogScript::files() const {
  std::vector<std::filesystem::path> files;
  for (const Output& output : outputs_) files.push_back(output.file);
  return files;
}

// emplace is needed because Target holds references and so cannot be assigned; aiming again
// replaces the earlier target.
void DialogScript::aim(const Target& target) { target_.emplace(target); }

const DialogScript::Target& DialogScript::target() const {
  if (!target_) throw std::logic_error("a dialog script runs only once aimed at a host");
  return *target_;
}

bool DialogScript::next(dialogs::UserSession& session) {
  shown_ = true;
  inDialog_ = true;
  const bool more = driver_.next(session);
  inDialog_ = false;
  // No further command and no failure means the script ran out with the dialog open, as with "set
  // 4 50" and no ok after it.
  if (!more && driver_.failure().empty()) endedOpen_ = true;
  return more;
}

void DialogScript::finish() { driver_.finish(); }

std::string DialogScript::failure() const {
  return driver_.failure().empty() ? std::string() : source_ + ": " + driver_.failure();
}

std::vector<SideFile> DialogScript::outputs() const {
  std::vector<SideFile> written;
  // A command that was not reached leaves its slot unwritten, so no empty file is made for it.
  for (const Output& output : outputs_) {
    if (output.written) written.push_back({output.file, output.text});
  }
  return written;
}

}  // namespace tarquel::cli
