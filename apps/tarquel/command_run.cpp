// tarquel run NAME IN.svg: one filter with the values given, played back as its action.
#include <ostream>

#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/commands.h"
#include "apps/tarquel/job.h"
#include "apps/tarquel/settings.h"
#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel run NAME IN.svg [-o OUT.svg] [--select ID[,ID...]] [--set PARAM=VALUE]...
                   [--record ACTIONS.json] [--overwrite] [--plugins DIR]

Runs the filter NAME on the paths of IN.svg and writes the drawing with the changed paths.
The filter runs as its recorded action would be played back: with its default values,
changed by --set, and without a dialog. IN.svg is never changed.

  NAME                 the filter, as 'tarquel filters' lists it: reverse-path, straighten, ...
  -o OUT.svg           write the result to OUT.svg (replaced as a whole, or not at all);
                       without it the result goes to standard output
  --select ID[,ID...]  run on the paths of these elements (an element's own id or the id of
                       a group around it); every path when absent; may be repeated
  --set PARAM=VALUE    a parameter by its key (crln) or its name (distance, scale-y), with a
                       value as the action records it: an integer, a number, or
                       true/false (Straighten's degree is in per cent); may be repeated
  --record FILE        also save the run as an action set, for 'tarquel play'
  --overwrite          allow -o to name IN.svg
  --plugins DIR        load the plug-ins of DIR instead of those next to the program

Exit status: 0 done; 1 the filter failed (its alert is on standard error) or no path was
selected, and nothing is written; 2 a usage or input error.
)";

// The shared options are copied by position, so an entry added to kJobOptions or moved within it
// does not reach this command by itself; this list must be changed with it.
constexpr OptionSpec kOptions[] = {kJobOptions[0], kJobOptions[1], kJobOptions[2], kJobOptions[3],
                                   {"--set", true, true},  {"--record", true, false}};
}  // namespace

int runCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  args.expectPositional({"NAME", "IN.svg"}, 2);
  // Made from the options and the input path before the plug-ins load, so that a mistake in the
  // file arguments is reported first.
  const Job job = Job::from(args, args.positional()[1]);
  const std::optional<std::string> record = args.value("--record");
  // The record file is checked against the job here, ahead of the run, and not when it is about to
  // be written.
  if (record) job.checkSideFile(*record, "--record");

  Session session(pluginFolder(args), console.err);
  const FilterEntry& filter = session.catalog().find(args.positional()[0]);
  // Starts from the filter's defaults and applies each --set, so the event holds values for
  // parameters the user did not mention as well.
  const actions::RecordedEvent event = applySettings(filter, args.values("--set"));
  // The values were typed on the command line, so a mismatch is a UsageError; play throws
  // InputError for the same check because its values come from a file.
  if (const std::optional<std::string> fault = session.host().actions().checkAgainstRegistration(event))
    throw UsageError(*fault);

  // Handed to runJob and not called here, so the moment of saving is runJob's to choose. Without
  // --record it does nothing.
  const auto save = [&] {
    if (!record) return;
    try {
      // The set takes the filter's name and holds the one event that is played, defaults included,
      // so that play repeats the run without depending on later defaults.
      actions::saveActionSet({filter.name, {event}}, *record);
    } catch (const actions::ActionError& e) {
      throw InputError(e.what());
    }
  };
  // The same event goes to the player and to save. Both functions capture locals by reference and
  // are valid only while this command runs.
  return runJob(session, job, filter.name, [&] { return session.play(event); }, save, console.out, console.err);
}

}  // namespace tarquel::cli
