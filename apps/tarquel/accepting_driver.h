// An event source that accepts every dialog as it opens: Enter, the default item (OK), once
// per dialog. A dialog still open after that has no more to do and is closed.
#pragma once

#include <set>

#include "platform/dialogs/event_source.h"
#include "platform/dialogs/user_session.h"

namespace tarquel::cli {

class AcceptingDriver : public dialogs::EventSource {
 public:
  bool next(dialogs::UserSession& session) override {
    if (session.ended() || !answered_.insert(session.dialog()).second) return false;
    session.pressEnter();
    return true;
  }

 private:
  std::set<ADMDialogRef> answered_;  // the dialog manager never gives a reference twice
};

}  // namespace tarquel::cli
