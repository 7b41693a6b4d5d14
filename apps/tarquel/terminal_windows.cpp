/*
 * Tells whether standard error is a character device, which _isatty reports as any nonzero value.
 */
#include <io.h>

#include <cstdio>

#include "apps/tarquel/batch.h"

namespace tarquel::cli {

bool errorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace tarquel::cli
