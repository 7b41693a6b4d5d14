/*
 * Raises failures as KError, including the host errors checkHost passes on.
 */
#include "plugin/failure/failure.h"

void throwCode(int32_t code) { throw KError(code); }
