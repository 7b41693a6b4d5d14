/*
 * Switches the descriptor under each standard stream to binary; call it before any input or
 * output.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

#include "apps/tarquel/standard_streams.h"

namespace tarquel::cli {

void useBinaryStandardStreams() {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

}  // namespace tarquel::cli
