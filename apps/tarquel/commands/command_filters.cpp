// tarquel filters: the filters of the plug-ins with their parameters.
#include <algorithm>
#include <ostream>

#include "apps/common/errors.h"
#include "apps/tarquel/catalog/catalog.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/jobs/job.h"
#include "apps/tarquel/parameters/parameter_table.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel filters [--plugins DIR]

Lists the filters of the plug-ins: each filter's menu title, its NAME for 'tarquel run'
and its action event, then its parameters: the key and the name that --set takes, the type
(number, whole number, on/off or choice), the default value as the action records it, and
the values the filter's dialog offers: a range, or the choices by their texts with the
number each records. --set takes a choice by its text or its number. Lengths are points of
the page. A name marked * is shared by two parameters, which --set then knows by their keys
only.

  --plugins DIR  load the plug-ins of DIR instead of those next to the program
)";

constexpr OptionSpec kOptions[] = {kPluginsOption};

// The cells must keep the order of filterHeader: title, name, event. The same function serves for
// adding a row and for printing it, which keeps the two alike.
std::vector<std::string> filterCells(const FilterEntry& f) { return {f.menuTitle, f.name, f.event}; }
}  // namespace

int filtersCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  args.expectPositional({}, 0);
  Session session(pluginFolder(args), console.err);
  // The described catalog is needed because ranges and choices are known only once the session has
  // learnt each filter's dialog.
  const Catalog& catalog = session.describedCatalog();
  // Plug-ins without filters end with status 1 and a message, so that a script does not take two
  // bare headers for a result.
  if (catalog.filters().empty()) {
    console.err << "tarquel: the plug-ins offer no filters\n";
    return kExitFailed;
  }

  const std::vector<std::string> filterHeader{"FILTER", "NAME", "EVENT"};
  // Every row is added to its table before any is printed, so the column widths can fit the
  // longest cell. Filter rows and parameter rows then alternate in the output, yet each kind lines
  // up from the first filter to the last.
  Table filters, parameters;
  filters.add(filterHeader);
  parameters.add(parameterHeader());
  for (const FilterEntry& f : catalog.filters()) {
    filters.add(filterCells(f));
    for (const Parameter& p : f.parameters) parameters.add(parameterCells(f, p));
  }

  filters.write(console.out, "", filterHeader);
  parameters.write(console.out, "    ", parameterHeader());
  for (const FilterEntry& f : catalog.filters()) {
    console.out << '\n';
    filters.write(console.out, "", filterCells(f));
    if (f.parameters.empty()) console.out << "    (no parameters)\n";
    // Starts again for each filter, since a name counts as shared only between parameters of the
    // same filter.
    bool shared = false;
    for (const Parameter& p : f.parameters) {
      parameters.write(console.out, "    ", parameterCells(f, p));
      // Once true it stays true, so the note below appears once per filter however many names are
      // marked.
      shared = shared || sharesName(f, p);
    }
    if (shared) console.out << "    * a name two parameters share: --set takes their keys\n";
  }
  return kExitDone;
}

}  // namespace tarquel::cli
