// The failures that end a command, and the exit statuses of the program.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace tarquel::cli {

// 0: done; 1: the filter failed or had nothing to work on; 2: a usage or input error.
enum ExitStatus : int { kExitDone = 0, kExitFailed = 1, kExitError = 2 };

// The command line asks for something the program cannot do: an unknown command, option,
// filter or parameter, a missing argument, a value that is not of its parameter's type.
// The message says what was wrong; the program adds a pointer to the help that tells more:
// the one given ("tarquel run smooth --help"), else the command's --help.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message, std::string help = {})
      : std::runtime_error(message), help_(std::move(help)) {}
  const std::string& help() const { return help_; }

 private:
  std::string help_;
};

// A file or folder cannot be read or written, or holds something the program cannot use.
// The message names the file and the fault.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tarquel::cli
