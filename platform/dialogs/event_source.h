// EventSource: where a modal run takes the user's actions from. The scripted driver gives
// them from a list; an interactive front end waits for a person.
#pragma once

namespace tarquel::dialogs {

class UserSession;

class EventSource {
 public:
  virtual ~EventSource() = default;

  // Called by a modal run once its dialog is built, initialised and drawn, then again after
  // each call until the run has ended. Performs at least one action of session's dialog
  // (click, type, ...) and returns true, or performs none and returns false: the user has no
  // more to do, and the run closes the dialog as its close box would (the cancel item is
  // clicked; a dialog still open then ends with kCancelErr). A call that returns true
  // without an action, or throws, counts as false; what it threw becomes the manager's last
  // error. A procedure of the dialog may start another modal run, whose calls then come
  // first.
  virtual bool next(UserSession& session) = 0;
};

}  // namespace tarquel::dialogs
