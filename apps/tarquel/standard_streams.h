// The program's standard streams as the commands use them.
#pragma once

namespace tarquel::cli {

// Makes standard input, output and error carry bytes as they are: a drawing written to
// standard output is the same file on every system. On Windows the C runtime opens them in
// text mode, which would turn every "\n" into "\r\n" (standard_streams_windows.cpp); POSIX
// streams carry bytes already (standard_streams_posix.cpp).
void useBinaryStandardStreams();

}  // namespace tarquel::cli
