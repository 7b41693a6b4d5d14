/*
 * Both functions are empty, since POSIX streams need no such preparation.
 */
#include "apps/tarquel/system/standard_streams.h"

namespace tarquel::cli {

void useBinaryStandardStreams() {}

void showUtf8OnConsoles() {}

}  // namespace tarquel::cli
