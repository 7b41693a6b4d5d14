// The internal check of the geometry and of everything built on it: a broken precondition
// (an index out of range, a parameter outside its stated range) throws 1010.
#pragma once

#include "plugin/failure/failure.h"

// Throws the internal-check failure 1010 when the condition does not hold.
inline void check(bool condition) {
  if (!condition) throwCode(kInternalCheckFailure);
}
