// What every procedure of the kit does with the object's exceptions: none leaves the kit.
#pragma once

#include "platform/sdk/codes.h"

// Runs body, which returns a HostErr; any exception becomes kDialogExceptionErr, so that the
// dialog manager ends a modal run as for a dialog ended by an exception.
template <typename Body>
HostErr guardProcedure(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return kDialogExceptionErr;
  }
}
