// ScriptedDriver: an EventSource that plays a fixed list of user actions, for tests and the
// command-line tool, and keeps what the dialog looked like after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog_state.h"
#include "platform/dialogs/event_source.h"

namespace tarquel::dialogs {

// A script that cannot be read; the message names the line, the command and the fault.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One command of a script text as parse reads it.
struct ScriptCommand {
  size_t line = 0;                 // counted from 1
  std::string text;                // as written, without the blanks around it
  std::vector<std::string> words;  // split at blanks and tabs

  // The text after the first count words and the blank that follows them: the free text of
  // "type 5 two words" (count 2) or a file name with blanks in it.
  std::string rest(size_t count) const;
  // Throws ScriptError: "line 3 (\"set 4 abc\"): " followed by fault.
  [[noreturn]] void fail(const std::string& fault) const;
};

// Each call of next performs the inspections due and then one action. The first action that
// the dialog refuses (see UserSession) stops the script: failure() tells which and why, and
// the run closes the dialog. Steps left when a run ends are played in the next run.
class ScriptedDriver : public EventSource {
 public:
  using Inspection = std::function<void(const DialogState&)>;

  // Actions, appended in order; item numbers are the template's, entries count from 1.
  ScriptedDriver& click(int32_t itemId);
  ScriptedDriver& type(int32_t itemId, std::string text);
  ScriptedDriver& setValue(int32_t itemId, float value);
  ScriptedDriver& pick(int32_t itemId, int32_t entryNumber);
  // The entry whose text is entryText, compared without regard to ASCII case; an item
  // without such an entry refuses it, naming the entries it has.
  ScriptedDriver& pick(int32_t itemId, std::string entryText);
  ScriptedDriver& drag(int32_t itemId, std::vector<float> values);
  // A check box flipped, or a picture item (a disclosure triangle) clicked; other kinds
  // refuse it.
  ScriptedDriver& toggle(int32_t itemId);
  ScriptedDriver& pressEnter();
  ScriptedDriver& pressEscape();
  ScriptedDriver& close();
  // Calls inspection with the dialog's state at this point of the script (no action).
  ScriptedDriver& inspect(Inspection inspection);
  // A step of the program that runs the dialog, not of the dialog: played at its place while
  // a dialog is open (as an inspection is), or by finish once the runs have ended. What it
  // throws stops the script as a refused action does.
  ScriptedDriver& perform(std::string description, std::function<void()> step);

  // Reads a command that parse does not know, adding its steps to the driver; returns false
  // when it does not know the command either. Throws ScriptError (ScriptCommand::fail).
  using Extension = std::function<bool(const ScriptCommand& command, ScriptedDriver& driver)>;

  // Reads commands, one per line or separated by ';'; blank lines and lines starting with '#'
  // are passed over:
  //   click ITEM | toggle ITEM | type ITEM TEXT | set ITEM VALUE | pick ITEM ENTRY
  //   drag ITEM VALUE... | ok | cancel | enter | escape | close
  // TEXT is the rest of the command after one blank; ENTRY is an entry's number or its text
  // (the rest of the command); ok and cancel press Enter and Escape, which act on the
  // dialog's default and cancel items. Other commands go to extension. The steps of a command
  // report their failures by its line and text. Throws ScriptError naming the line, the
  // command and the fault for an unknown action, a missing or malformed number, or extra
  // words.
  static ScriptedDriver parse(std::string_view script, const Extension& extension = nullptr);

  bool next(UserSession& session) override;

  // Plays the steps left once every run has ended: those of perform, in order, until one
  // that needs an open dialog, which is a failure ("no dialog is open").
  void finish();

  size_t remaining() const { return steps_.size() - done_; }
  // "step 3 (click 13): dialog 16110, item 13: the item is disabled", or for a parsed step
  // "line 3 (\"click 13\"): ..."; empty while none.
  const std::string& failure() const { return failure_; }
  // The state of the dialog right after the last action played, taken before it closed.
  const std::optional<DialogState>& lastState() const { return lastState_; }
  // The last action played, as failure() names a step ("line 3 (\"set 3 1\")"); empty
  // before the first.
  const std::string& lastAction() const { return lastAction_; }

 private:
  // One of action, inspection and program is set.
  struct Step {
    std::string description;  // "click 13", or "line 3 (\"click 13\")" for a parsed step
    bool located = false;     // description tells the line
    std::function<void(UserSession&)> action;
    Inspection inspection;
    std::function<void()> program;
  };
  ScriptedDriver& add(std::string description, std::function<void(UserSession&)> action);
  // The step as messages name it: its line and text, or "step 3 (click 13)".
  static std::string named(size_t number, const Step& step);
  void fail(size_t number, const Step& step, const std::string& fault);

  std::vector<Step> steps_;
  size_t done_ = 0;
  std::string failure_;
  std::optional<DialogState> lastState_;
  std::string lastAction_;
};

}  // namespace tarquel::dialogs
