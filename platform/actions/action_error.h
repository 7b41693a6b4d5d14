// The one error of the action manager's C++ side: an action file that cannot be read or
// written, or a value that a file cannot hold. The message names the file and the fault.
#pragma once

#include <stdexcept>

namespace tarquel::actions {

class ActionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarquel::actions
