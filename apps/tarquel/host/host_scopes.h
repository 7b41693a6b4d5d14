// Guards that give the host a state for one run and take it back on every path out of it.
#pragma once

#include <string>

#include "platform/actions/action_manager.h"
#include "platform/dialogs/dialog_manager.h"

namespace tarquel::cli {

// Gives the dialog manager an event source while it lives, and none after.
class DriverScope {
 public:
  DriverScope(dialogs::DialogManager& dialogs, dialogs::EventSource& source) : dialogs_(dialogs) {
    dialogs_.setEventSource(&source);
  }
  ~DriverScope() { dialogs_.setEventSource(nullptr); }
  DriverScope(const DriverScope&) = delete;
  DriverScope& operator=(const DriverScope&) = delete;

 private:
  dialogs::DialogManager& dialogs_;
};

// Records the host's runs into an action set of that name while it lives.
class Recording {
 public:
  Recording(actions::ActionManager& actions, std::string name) : actions_(actions) {
    actions_.startRecording(std::move(name));
  }
  ~Recording() {
    if (actions_.isRecording()) actions_.stopRecording();
  }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  actions::ActionSet stop() { return actions_.stopRecording(); }

 private:
  actions::ActionManager& actions_;
};

}  // namespace tarquel::cli
