/*
 * Tells through isatty whether standard error is a terminal.
 */
#include <unistd.h>

#include "apps/tarquel/jobs/batch.h"

namespace tarquel::cli {

bool errorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tarquel::cli
