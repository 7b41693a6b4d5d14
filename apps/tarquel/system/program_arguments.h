// The words the program was started with, as the commands take them.
#pragma once

#include <string>
#include <vector>

namespace tarquel::cli {

// The arguments after the program's name, in UTF-8: on POSIX argv as it is
// (program_arguments_posix.cpp); on Windows the command line as the system keeps it, in
// UTF-16, whatever the ANSI code page (program_arguments_windows.cpp), since main's argv holds
// '?' for every character outside that code page.
std::vector<std::string> programArguments(int argc, char** argv);

}  // namespace tarquel::cli
