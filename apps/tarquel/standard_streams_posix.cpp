/*
 * Supplies an empty POSIX version, so callers need no platform check.
 */
#include "apps/tarquel/standard_streams.h"

namespace tarquel::cli {

void useBinaryStandardStreams() {}

}  // namespace tarquel::cli
