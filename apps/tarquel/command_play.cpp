// tarquel play ACTIONS.json IN.svg: a saved action set played on a drawing.
#include <algorithm>
#include <ostream>
#include <vector>

#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/commands.h"
#include "apps/tarquel/job.h"
#include "apps/tarquel/parameter_text.h"
#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel play ACTIONS.json IN.svg [-o OUT.svg] [--select ID[,ID...]] [--overwrite]
                    [--plugins DIR]

Plays the actions saved in ACTIONS.json (by 'tarquel run --record', or written by hand) on
the paths of IN.svg, in order and without dialogs, and writes the drawing with the changed
paths. IN.svg is never changed.

  -o OUT.svg           write the result to OUT.svg (replaced as a whole, or not at all);
                       without it the result goes to standard output
  --select ID[,ID...]  play on the paths of these elements (an element's own id or the id of
                       a group around it); every path when absent; may be repeated
  --overwrite          allow -o to name IN.svg
  --plugins DIR        load the plug-ins of DIR instead of those next to the program

Exit status: 0 done; 1 an action failed (its alert is on standard error), the file holds
no actions or no path was selected, and nothing is written; 2 a usage or input error, such
as an action file that cannot be read, an action that no plug-in registered, or a number
outside the range the filter's dialog offers (see 'tarquel filters').
)";
// A number outside the range that its filter's dialog offers, as rangeFault says it. Choices
// are left to the plug-in: a run from the menu records entries that playback maps to others
// (Crenellate's "Selected path").
std::optional<std::string> outOfRange(Session& session, const actions::RecordedEvent& event) {
  // Finds the filter by its action event, because a saved action does not carry the filter's typed
  // name.
  const auto& filters = session.catalog().filters();
  const auto it = std::find_if(filters.begin(), filters.end(), [&](const FilterEntry& f) { return f.event == event.event; });
  // An event of no filter has no dialog range to compare with; the registration check in
  // playCommand runs first and deals with unknown events.
  if (it == filters.end()) return std::nullopt;
  const FilterEntry& filter = session.filter(it->name);
  for (const auto& [key, value] : event.values) {
    for (const Parameter& p : filter.parameters) {
      // A key that matches no parameter falls through without a fault. The first fault found ends
      // the search.
      if (p.key != key || !p.choices.empty()) continue;
      if (const std::optional<std::string> fault = rangeFault(p, value)) return filter.name + ": " + *fault;
    }
  }
  return std::nullopt;
}
}  // namespace

int playCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kJobOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  args.expectPositional({"ACTIONS.json", "IN.svg"}, 2);
  const std::string& file = args.positional()[0];
  const Job job = Job::from(args, args.positional()[1]);
  // Checked before anything is loaded, so that the result can never replace the actions it was
  // made from. Without -o there is no file to compare.
  if (job.output && sameFile(*job.output, file)) throw UsageError("-o " + job.output->string() + " is the action file");

  actions::ActionSet set;
  try {
    // A file that cannot be read or parsed becomes an InputError, and is reported before any
    // plug-in is loaded.
    set = actions::loadActionSet(file);
  } catch (const actions::ActionError& e) {
    throw InputError(e.what());
  }
  Session session(pluginFolder(args), console.err);
  // Checks the whole set before the first action is played, so a fault in the last action is found
  // while the drawing is still untouched.
  for (size_t i = 0; i < set.events.size(); ++i) {
    // Counts from one for the reader: the event at index 1 is reported as "action 2".
    const std::string action = file + ": action " + std::to_string(i + 1) + ": ";
    if (const std::optional<std::string> fault = session.host().actions().checkAgainstRegistration(set.events[i]))
      throw InputError(action + *fault);
    // Comes after the registration check, because outOfRange passes an event that it finds no
    // filter for.
    if (const std::optional<std::string> fault = outOfRange(session, set.events[i])) throw InputError(action + *fault);
  }
  // The loop above passes an empty set without a fault, so it needs its own answer: a message and
  // status 1, not an input error.
  if (set.events.empty()) {
    console.err << "tarquel: " << file << " holds no actions; nothing written\n";
    return kExitFailed;
  }
  // The set is played in one call and not event by event. The last function returns an empty list
  // because play writes no file beside the drawing. The first captures set and session by
  // reference, so both must stay in place until runJob returns.
  return runJob(session, job, file, [&] { return session.play(set); }, [] { return std::vector<SideFile>(); },
                console.out, console.err);
}

}  // namespace tarquel::cli
