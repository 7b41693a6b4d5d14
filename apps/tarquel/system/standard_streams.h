// The program's standard streams as the commands use them.
#pragma once

namespace tarquel::cli {

// Makes standard input, output and error carry bytes as they are: a drawing written to
// standard output is the same file on every system. On Windows the C runtime opens them in
// text mode, which would turn every "\n" into "\r\n" (standard_streams_windows.cpp); POSIX
// streams carry bytes already (standard_streams_posix.cpp).
void useBinaryStandardStreams();

// Makes std::cout and std::cerr show their UTF-8 text as text where they are a console: on
// Windows a console takes its bytes in its own code page, so there they are written as UTF-16
// (WriteConsoleW); redirected to a file or a pipe they stay bytes as they are. A terminal on
// POSIX reads UTF-8 itself.
void showUtf8OnConsoles();

}  // namespace tarquel::cli
