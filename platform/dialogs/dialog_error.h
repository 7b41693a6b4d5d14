// The one error of the dialog manager's C++ side: an operation it refuses, with the code that
// its suites return for it and a text for the user.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/sdk/types.h"

namespace tarquel::dialogs {

// Thrown by the manager's own operations and by UserSession; never thrown out of a suite
// call, which returns code() instead. The message names the dialog, the item and the fault
// ("dialog 16110, item 13: the item is disabled").
class DialogError : public std::runtime_error {
 public:
  DialogError(HostErr code, const std::string& message) : std::runtime_error(message), code_(code) {}
  HostErr code() const { return code_; }

 private:
  HostErr code_;
};

}  // namespace tarquel::dialogs
