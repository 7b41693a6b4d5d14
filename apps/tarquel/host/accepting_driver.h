// An event source that accepts every dialog as it opens: Enter, the default item (OK), once
// per dialog template. A dialog still open after that has no more to do and is closed.
#pragma once

#include <cstddef>
#include <set>

#include "platform/dialogs/event_source.h"
#include "platform/dialogs/user_session.h"

namespace tarquel::cli {

class AcceptingDriver : public dialogs::EventSource {
 public:
  bool next(dialogs::UserSession& session) override {
    const dialogs::DialogState state = session.state();
    if (state.ended || !answered_.insert(state.templateId).second) return false;
    session.pressEnter();
    return true;
  }

  // The dialogs answered so far.
  size_t answered() const { return answered_.size(); }

 private:
  std::set<int32_t> answered_;  // each filter's dialog has a template of its own
};

}  // namespace tarquel::cli
