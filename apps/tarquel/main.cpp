// tarquel: the command-line host of the Tarquel plug-in.
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "apps/common/errors.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/command_line/options.h"
#include "apps/tarquel/system/program_arguments.h"
#include "apps/tarquel/system/standard_streams.h"

namespace {
using namespace tarquel::cli;

// One command of the tool: name is compared whole with the first argument, and run gets the
// arguments that follow the name; what it returns becomes the exit status of the process.
struct CommandEntry {
  std::string_view name;
  std::string_view summary;
  int (*run)(std::span<const std::string>, Console&);
};

// Both the help and the lookup in main read this table, so a command added here appears in each,
// listed in this order.
constexpr CommandEntry kCommands[] = {
    {"filters", "list the filters of the plug-ins with their parameters", filtersCommand},
    {"run", "run one filter on the paths of an SVG file", runCommand},
    {"dialog", "show a filter's dialog as it opens, item by item", dialogCommand},
    {"play", "play a saved action set on the paths of an SVG file", playCommand},
    {"demo", "run every filter on a bundled drawing and write a page comparing them", demoCommand},
    {"inkscape", "run one filter as an Inkscape extension (see extensions/inkscape)", inkscapeCommand},
    {"studio", "edit an SVG file in a web page with the filters' dialogs and live preview", studioCommand},
};

void printHelp(std::ostream& out) {
  out << "Usage: tarquel [--plugins DIR] COMMAND [ARGUMENTS]\n"
         "       tarquel --help | --version\n\n"
         "Loads the plug-ins of the folder 'plugins' next to the program (or of --plugins DIR)\n"
         "and runs their path filters on SVG drawings.\n\n"
         "Commands:\n";
  // Names are padded to ten columns: "run" gets 10 - 3 = 7 blanks. A name may have at most ten
  // characters, since the subtraction is unsigned and a longer one would ask for an enormous
  // string.
  for (const CommandEntry& c : kCommands) out << "  " << c.name << std::string(10 - c.name.size(), ' ') << c.summary << '\n';
  out << "\n'tarquel COMMAND --help' tells more of each.\n";
}

// Returns the exit status so that main can print the message and leave in one statement.
int usageError(std::string_view message, std::string_view help) {
  std::cerr << "tarquel: " << message << "\nSee '" << help << "'.\n";
  return kExitError;
}
}  // namespace

int main(int argc, char** argv) {
  useBinaryStandardStreams();
  showUtf8OnConsoles();
  std::vector<std::string> args;
  try {
    // A UsageError here comes before any command is known, so its message points to the general
    // help rather than to a command's own.
    args = commandFirst(programArguments(argc, argv));
  } catch (const UsageError& e) {
    return usageError(e.what(), "tarquel --help");
  }
  // front() below needs at least one argument.
  if (args.empty()) return usageError("no command given", "tarquel --help");
  const std::string& first = args.front();
  if (first == "--help" || first == "-h") {
    printHelp(std::cout);
    return kExitDone;
  }
  if (first == "--version") {
    std::cout << "tarquel " TARQUEL_VERSION "\n";
    return kExitDone;
  }
  const CommandEntry* command = nullptr;
  for (const CommandEntry& c : kCommands) {
    if (c.name == first) command = &c;
  }
  if (command == nullptr) {
    return usageError((first.starts_with('-') ? "unknown option '" : "unknown command '") + first + "'",
                      "tarquel --help");
  }

  Console console{std::cout, std::cerr};
  // The catch for std::exception has to stay last: std::bad_alloc derives from it and would
  // otherwise end with kExitFailed instead of kExitError.
  try {
    // The span looks into args, which lives to the end of main; subspan(1) leaves out the
    // command's name.
    return command->run(std::span(args).subspan(1), console);
  } catch (const UsageError& e) {
    return usageError(e.what(), e.help().empty() ? "tarquel " + std::string(command->name) + " --help" : e.help());
  } catch (const InputError& e) {
    std::cerr << "tarquel: " << e.what() << '\n';
    return kExitError;
  } catch (const std::bad_alloc&) {
    // Whatever ran out of memory was not finished, and what it was to write is not written.
    std::cerr << "tarquel: " << command->name << ": not enough memory\n";
    return kExitError;
  } catch (const std::exception& e) {
    // A fault of the host or of a plug-in during the run.
    std::cerr << "tarquel: " << e.what() << '\n';
    return kExitFailed;
  }
}
