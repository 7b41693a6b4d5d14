// The tool's commands. Each takes the words after its name, prints its help for -h or
// --help, and returns the exit status (cli_error.h); it throws UsageError and InputError.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace tarquel::cli {

// Where a command writes: out for its results, err for alerts and messages.
struct Console {
  std::ostream& out;
  std::ostream& err;
};

int filtersCommand(std::span<const std::string> args, Console& console);
int runCommand(std::span<const std::string> args, Console& console);
int playCommand(std::span<const std::string> args, Console& console);
int demoCommand(std::span<const std::string> args, Console& console);
int inkscapeCommand(std::span<const std::string> args, Console& console);
int dialogCommand(std::span<const std::string> args, Console& console);
int studioCommand(std::span<const std::string> args, Console& console);  // apps/studio

}  // namespace tarquel::cli
