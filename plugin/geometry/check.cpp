/*
 * Turns an error code into a thrown KError; control never returns.
 */
#include "plugin/geometry/check.h"

void throwCode(int32_t code) { throw KError(code); }
