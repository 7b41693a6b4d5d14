// The one error of plug-in loading.
#pragma once

#include <stdexcept>

namespace tarquel::loader {

// Thrown when a file cannot be used as a plug-in; the message names the file and the fault.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarquel::loader
