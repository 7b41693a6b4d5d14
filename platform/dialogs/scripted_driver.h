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

// A script that cannot be read; the message names the command and the fault.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
  ScriptedDriver& drag(int32_t itemId, std::vector<float> values);
  ScriptedDriver& pressEnter();
  ScriptedDriver& pressEscape();
  ScriptedDriver& close();
  // Calls inspection with the dialog's state at this point of the script (no action).
  ScriptedDriver& inspect(Inspection inspection);

  // Reads commands, one per line or separated by ';'; blank lines and lines starting with '#'
  // are passed over:
  //   click ITEM | type ITEM TEXT | set ITEM VALUE | pick ITEM ENTRY | drag ITEM VALUE...
  //   enter | escape | close
  // TEXT is the rest of the command after one blank. Throws ScriptError naming the command and
  // the fault for an unknown action, a missing or malformed number, or extra words.
  static ScriptedDriver parse(std::string_view script);

  bool next(UserSession& session) override;

  size_t remaining() const { return steps_.size() - done_; }
  // "step 3 (click 13): dialog 16110, item 13: the item is disabled"; empty while none.
  const std::string& failure() const { return failure_; }
  // The state of the dialog right after the last action played, taken before it closed.
  const std::optional<DialogState>& lastState() const { return lastState_; }

 private:
  struct Step {
    std::string description;
    std::function<void(UserSession&)> action;  // null for an inspection
    Inspection inspection;
  };
  ScriptedDriver& add(std::string description, std::function<void(UserSession&)> action);

  std::vector<Step> steps_;
  size_t done_ = 0;
  std::string failure_;
  std::optional<DialogState> lastState_;
};

}  // namespace tarquel::dialogs
