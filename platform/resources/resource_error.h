// The one error of resource reading: a file or a resource that cannot be read as it claims.
#pragma once

#include <stdexcept>

namespace tarquel::res {

// Thrown by every reader of this folder. The message names the source (a file, or a file and
// its section), the resource when one is concerned ("DIALOG 16010") and the fault.
class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarquel::res
