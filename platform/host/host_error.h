// HostError: a failure inside the host, with the error code that a suite hands back to the
// plug-in for it (kNotFoundErr, kBadParameterErr, kWrongTypeErr, ...) and a message for people.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/sdk/types.h"

namespace tarquel::host {

class HostError : public std::runtime_error {
 public:
  HostError(HostErr code, const std::string& message) : std::runtime_error(message), code_(code) {}
  HostErr code() const { return code_; }

 private:
  HostErr code_;
};

}  // namespace tarquel::host
