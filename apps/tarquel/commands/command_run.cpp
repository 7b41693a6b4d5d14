// tarquel run NAME IN.svg: one filter with the values given, played back as its action, or
// run from the menu with a script answering its dialog.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/common/errors.h"
#include "apps/tarquel/catalog/names.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/dialogs/dialog_road.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "apps/tarquel/jobs/batch.h"
#include "apps/tarquel/jobs/job.h"
#include "apps/tarquel/parameters/parameter_table.h"
#include "apps/tarquel/parameters/settings.h"
#include "platform/actions/action_error.h"
#include "platform/actions/action_set.h"
#include "platform/actions/action_set_file.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

namespace {
// Runs one filter on drawings by one of two roads. Normally it builds a single action event from
// the filter's defaults and the --set values, and the batch runner plays that event on each
// drawing; with --dialog, one drawing and a script go to the dialog job instead. Clashing options
// are refused first, before the plug-ins are loaded, and the session must exist before the event
// is built, because the filter's entry comes from it. For --record, the first road passes a
// callback that builds the action set and the second only the file's path.
constexpr const char* kHelp = R"(Usage: tarquel run NAME IN.svg [-o OUT.svg] [--select ID[,ID...]] [--set PARAM=VALUE]...
                   [--record ACTIONS.json [--append]] [--overwrite] [-q | -v] [--plugins DIR]
       tarquel run NAME IN.svg... (--out-dir DIR | --in-place) [-j N] [OPTIONS]
       tarquel run NAME IN.svg --dialog SCRIPT [-o OUT.svg] [--select ID[,ID...]]
                   [--record ACTIONS.json] [--overwrite] [--plugins DIR]
       tarquel run NAME --help

Runs the filter NAME on the paths of IN.svg and writes the drawing with the changed paths.
The filter runs as its recorded action would be played back: with its default values,
changed by --set, and without a dialog. With --dialog it runs from the menu instead: its
dialog opens with the values of the menu's first run (the defaults), SCRIPT answers it,
and the filter runs with the values chosen once the script presses OK. IN.svg is never
changed unless --in-place or --overwrite asks for it; '-' is standard input.
'tarquel run NAME --help' lists the filter's parameters.

  NAME                 the filter, as 'tarquel filters' lists it: reverse-path, straighten, ...
  -o OUT.svg           write the result to OUT.svg (replaced as a whole, or not at all; a
                       read-only file is refused; '-' is standard output); without it the
                       result goes to standard output
  --out-dir DIR        run on each IN.svg on its own and write each result to DIR under the
                       name of its input (DIR is made when missing)
  --in-place           run on each IN.svg on its own and replace each with its result
  -j N                 with --out-dir or --in-place, filter N drawings at once, each in a
                       process of its own (by default as many as the machine has hardware
                       threads; -j 1 filters them one after the other)
  -q                   say nothing but errors
  -v                   say for each drawing how many paths the run changed, their anchors
                       before and after, and the time it took; and when neither its width
                       nor its height gives it a real size, that its unit is not known
  --select ID[,ID...]  run on the paths of these elements (an element's own id or the id of
                       a group around it); every path when absent; may be repeated
  --set PARAM=VALUE    a parameter by its key (crln) or its name (distance, scale-y), with a
                       value as the action records it: a number, a whole number, yes/no
                       (on/off, true/false, 1/0), or a choice by its text (spike, 'Half
                       cissoid') or its number; within the range or the choices the
                       filter's dialog offers, which 'tarquel run NAME --help' lists
                       (lengths in points, Straighten's degree in per cent); may be repeated
  --dialog SCRIPT      answer the filter's dialog with the commands of the file SCRIPT, or of
                       standard input for '-' (below)
  --record FILE        also save the run as an action set, for 'tarquel play'; after a
                       dialog, the action as the menu's run recorded it, with its dialog
  --append             add the run's action to the set in the --record FILE (a new set when
                       there is none), so that filters chain: 'tarquel play FILE' runs
                       them in order
  --overwrite          allow -o to name IN.svg
  --plugins DIR        load the plug-ins of DIR instead of those next to the program

With several drawings, each one succeeds or fails on its own, its messages naming it and
told in the order of the inputs, however many are filtered at once; the last line names
those that failed, and the exit status is the worst of them. A file named twice (a.svg and
./a.svg, or a link to it) is filtered once; into --out-dir, once for each name it is
written under. With --record, the action set is written with the first drawing that
succeeds.

When the filter fails on some of the selected paths (a result of more than 8191 anchors, a
loop too small to roll on), those are left as they were and the others are done: a warning
names each one left (its id) and says why. So does one for each selected shape that came back
unchanged, and the run says once how many of the selected shapes it changed (with -v, in its
line), or that it changed nothing.

The drawing's width, height and viewBox are read as a browser reads them; one that a browser
passes over (an empty height, a viewBox of three numbers) is passed over here too, with a
warning that names it and says what a user unit then is on the page.

Exit status: 0 done, perhaps with paths left as warned; 1 the filter failed on every path
(its alerts are on standard error), no path was selected or the dialog was cancelled, and
nothing is written (after Cancel, only the files the script names); 2 a usage or input
error, such as a value that does not read or lies outside what the dialog offers, or a
script command that cannot be read or that the dialog refuses (nothing is written then).

)";

// The names here are those that runCommand and its helpers ask Arguments for. Of the entries
// written out, --set alone may be repeated, which is why it is read with values() and the others
// with value() or has(); --append takes no value.
constexpr OptionSpec kOptions[] = {
    kJobOptions[0],   kJobOptions[1],   kJobOptions[2],   kJobOptions[3],           {"--set", true, true},
    {"--record", true, false},          {"--append", false, false},                 {"--dialog", true, false},
    kBatchOptions[0], kBatchOptions[1], kBatchOptions[2], kBatchOptions[3], kWorkerOptions[0],
    kWorkerOptions[1]};

// The action set --record writes: the run's event alone, or with --append after the events
// of the set the file holds (a set of its own when there is no file yet).
SideFile recordedSet(const std::string& name, const actions::RecordedEvent& event, const std::filesystem::path& file,
                     bool append) {
  // Starts as an empty set named after the filter. A set loaded below replaces it whole, so a file
  // being added to keeps its own name.
  actions::ActionSet set{name, {}};
  std::error_code error;
  // Without --append the file is not looked at, so whatever it holds plays no part in the new set.
  if (append && std::filesystem::exists(file, error)) {
    try {
      set = actions::loadActionSet(file);
    } catch (const actions::ActionError& e) {
      // Thrown before a set is built, so a file that holds something else is not replaced.
      throw InputError(std::string(e.what()) + "; --append adds to an action set only");
    }
  }
  // The new event goes last because a set is played in order: a file holding straighten, after a
  // reverse-path run with --append, straightens first and reverses second.
  set.events.push_back(event);
  return actionSetFile(set, file);
}

// run NAME --help: the filter and its parameters.
int filterHelp(const Arguments& args, Console& console) {
  // The parameters come from the plug-ins, so this help needs a session, and --plugins changes
  // what it can list. The filter entry below is a reference obtained through the session, which
  // therefore stays alive to the end.
  Session session(pluginFolder(args), console.err);
  const FilterEntry& filter = session.filter(args.positional()[0]);
  // The part about --dialog depends on hasDialog, the same flag runWithDialog tests, so the help
  // offers a dialog just where that road accepts the filter.
  console.out << "Usage: tarquel run " << filter.name << " IN.svg [-o OUT.svg] [--set PARAM=VALUE]... [OPTIONS]\n\n"
              << plainTitle(filter.menuTitle) << " (menu " << filter.menuTitle << ", action " << filter.event << ")"
              << (filter.hasDialog ? ", with a dialog for --dialog" : "") << ".\n\nParameters:\n";
  writeParameters(console.out, filter);
  console.out << "\nLengths are points of the page. 'tarquel run --help' tells the options.\n";
  return kExitDone;
}

// The run from the menu with a script answering the dialog.
int runWithDialog(const Arguments& args, const Job& job, const Telling& telling, const std::string& argument,
                  const std::optional<std::string>& record, Console& console) {
  // This road builds no event from the --set words, so they would be dropped without a word if
  // they were let through.
  if (args.has("--set")) throw UsageError("--set and --dialog do not go together: set the values in the script");
  std::vector<std::pair<std::filesystem::path, std::string>> others;
  if (record) others.emplace_back(svg::utf8Path(*record), "the --record file");
  // Loaded ahead of the session, so a script that cannot be read ends the command before the
  // plug-ins are loaded.
  const std::unique_ptr<DialogScript> script = loadDialogScriptFor(job, argument, others);

  Session session(pluginFolder(args), console.err);
  const FilterEntry& filter = session.catalog().find(args.positional()[0]);
  // Whether a filter has a dialog is known only from the catalog, so this check has to wait for
  // the session.
  if (!filter.hasDialog) throw UsageError(filter.name + " has no dialog; run it without --dialog");
  // Stays empty without --record. Only the path is passed, not a ready event as on the other road,
  // because the values are those chosen in the dialog and are not known until it has run.
  std::optional<std::filesystem::path> recordFile;
  if (record) recordFile = svg::utf8Path(*record);
  return runDialogJob(session, job, filter, *script, recordFile, console, telling);
}
}  // namespace

// Errors in the options and values leave as exceptions; the status returned is that of the help,
// the dialog job or the batch.
int runCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  // Must come before the general help, whose test is true for this case as well: run straighten
  // --help lists one filter's parameters, run --help the options.
  if (args.help() && !args.positional().empty()) return filterHelp(args, console);
  if (args.help()) {
    console.out << kHelp << kDialogScriptHelp;
    return kExitDone;
  }
  // Any number of drawings may follow the name, so only a list shorter than two is handed on for
  // its error. The filter's name is the first word and is left out of the batch's inputs.
  if (args.positional().size() < 2) args.expectPositional({"NAME", "IN.svg"}, 2);
  const Batch batch = Batch::from(args, std::span(args.positional()).subspan(1), "run", words);
  const std::optional<std::string> record = args.value("--record");
  if (args.has("--append") && !record) throw UsageError("--append needs --record FILE");
  if (record) {
    // Each drawing of a batch brings its own paths, so the record file is checked against every
    // job, and before any of them runs.
    for (const Job& job : batch.jobs) job.checkSideFile(svg::utf8Path(*record), "--record");
  }
  if (const std::optional<std::string> script = args.value("--dialog")) {
    if (batch.many) throw UsageError("--dialog answers one dialog: give one IN.svg, with -o or to standard output");
    // Only recordedSet acts on --append, and the dialog road does not call it, so the option would
    // have no effect there.
    if (args.has("--append")) throw UsageError("--append adds a run played back with --set; not one with --dialog");
    return runWithDialog(args, batch.jobs.front(), batch.telling, *script, record, console);
  }

  // A worker of a batch says nothing but what its drawings say: what comes before them, its
  // parent has said.
  std::ostream silent(nullptr);
  // Standard output is still the real one; only messages go to the stream without a buffer, which
  // drops them. Both objects must live until runBatch returns, since told may refer to them.
  Console workerConsole{console.out, silent};
  Console& told = batch.serving ? workerConsole : console;
  Session session(pluginFolder(args), told.err);
  const FilterEntry& filter = session.filter(args.positional()[0]);
  // Built once and played on each drawing, so all of them get the same values; without --set these
  // are the filter's defaults. A value that cannot be used stops the command here, before any
  // drawing is filtered.
  const actions::RecordedEvent event = applySettings(filter, args.values("--set"));
  // A usage error here, where playCommand makes the same fault an input error: these values come
  // from the command line, those from a file.
  if (const std::optional<std::string> fault = session.host().actions().checkAgainstRegistration(event))
    throw UsageError(*fault);

  // The action set is written with the drawing, and only when the run succeeded.
  std::function<std::vector<SideFile>()> recorded;
  // Without --record the function stays empty, and calling an empty std::function throws, so it
  // has to be tested before it is called.
  if (record) {
    // The set is put together when the batch calls this, not here, so --append reads the file as
    // it is at that moment. The captures are references to locals of this function, so the
    // callback must not be kept beyond the runBatch call.
    recorded = [&] { return std::vector<SideFile>{recordedSet(filter.name, event, svg::utf8Path(*record), args.has("--append"))}; };
  }
  // The callback names no drawing: it plays the event on whatever document the session's host
  // holds at the time, so the batch has to open each drawing there before calling it.
  return runBatch(session, batch, filter.name, [&] { return session.play(event); }, recorded, told);
}

}  // namespace tarquel::cli
