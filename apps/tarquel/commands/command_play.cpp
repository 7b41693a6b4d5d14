// tarquel play ACTIONS.json IN.svg: a saved action set played on a drawing.
#include <algorithm>
#include <chrono>
#include <ostream>
#include <vector>

#include "apps/common/errors.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/commands/action_fault.h"
#include "apps/tarquel/dialogs/dialog_road.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "apps/tarquel/jobs/batch.h"
#include "apps/tarquel/jobs/job.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "apps/tarquel/parameters/validate.h"
#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"
#include "platform/actions/four_char_code.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

namespace {
// Loads a saved action set, checks its events against the plug-ins and then plays it by one of two
// roads. Without a script, the batch runner gets a callback that replays the set through the
// session; with --dialog, the set and the script go to the dialog job, for one drawing only. The
// order counts: options and output paths are settled first, then the set is loaded, then the
// session starts, because the event checks need its registered filters. With -v, two callbacks
// share the list of steps: playing fills it and telling reads it.
constexpr const char* kHelp = R"(Usage: tarquel play ACTIONS.json IN.svg [-o OUT.svg] [--select ID[,ID...]] [--overwrite]
                    [-q | -v] [--plugins DIR]
       tarquel play ACTIONS.json IN.svg... (--out-dir DIR | --in-place) [-j N] [OPTIONS]
       tarquel play ACTIONS.json IN.svg --dialog SCRIPT [-o OUT.svg] [OPTIONS]

Plays the actions saved in ACTIONS.json (by 'tarquel run --record', or written by hand) on
the paths of IN.svg, in order and without dialogs, and writes the drawing with the changed
paths. IN.svg is never changed unless --in-place or --overwrite asks for it; '-' is
standard input. Several filters in one run are an action set of several actions, which
'tarquel run ... --record FILE --append' builds one run at a time.

With --dialog, each action recorded with its dialog ("dialog": 3) shows it, opened with the
action's values, and SCRIPT answers the dialogs in turn, as for 'tarquel run --dialog' (its
help tells the commands): what one dialog leaves of the script goes to the next. A played
action runs whatever its dialog gives: after OK with the values chosen; after Cancel, or a
dialog that ended itself on a failure inside the plug-in (an exception, such as a preview it
could not compute), with its recorded values. Either of these ends the set there; the
drawing is written as it stands, and the message says how the dialog ended and which
actions were not played.

  -o OUT.svg           write the result to OUT.svg (replaced as a whole, or not at all; a
                       read-only file is refused; '-' is standard output); without it the
                       result goes to standard output
  --select ID[,ID...]  play on the paths of these elements (an element's own id or the id of
                       a group around it); every path when absent; may be repeated
  --out-dir DIR        play on each IN.svg on its own and write each result to DIR under
                       the name of its input (DIR is made when missing)
  --in-place           play on each IN.svg on its own and replace each with its result
  -j N                 with --out-dir or --in-place, play on N drawings at once, each in a
                       process of its own (by default as many as the machine has hardware
                       threads; -j 1 plays on them one after the other)
  --dialog SCRIPT      show the actions' dialogs and answer them with the commands of the
                       file SCRIPT, or of standard input for '-' (above)
  -q                   say nothing but errors
  -v                   say for each drawing how many paths changed, their anchors before
                       and after, and the time it took: for the set, then for each action;
                       and when neither its width nor its height gives it a real size, that
                       its unit is not known
  --overwrite          allow -o to name IN.svg
  --plugins DIR        load the plug-ins of DIR instead of those next to the program

The action set is a JSON object, in a file of at most 8 MB:
  "name"      the set's name, any text
  "actions"   the actions, played in order; each an object of
    "event"   the filter's action event, as 'tarquel filters' lists it
    "dialog"  the dialog status the run recorded: 0 none, 3 the dialog was shown, which
              play shows again with --dialog only
    "values"  the parameters, each {"key": KEY, "type": TYPE, "value": VALUE} and for a
              real perhaps "unit" ("#Nne" none, "#Ang" angle, as recorded); every key of
              the filter's action must be given, with the hidden key "fltr" (a long: the
              plug-in's number of the filter, as 'tarquel run --record' writes it) first
  TYPE is "long" (a whole number), "real" (a number, stored as a 32-bit float) or "bool"
  (true or false); a choice is a long, the number 'tarquel filters' lists beside its text.
  KEY is the parameter's four characters ('tarquel filters'). Numbers lie within the
  ranges listed there; Straighten's stdg is in per cent.

A set that Straightens the handles half-way and then reverses the paths:
  {"name": "Half straight, reversed",
   "actions": [
     {"event": "ai_plugin_tarquel_straighten", "dialog": 3,
      "values": [{"key": "fltr", "type": "long", "value": 7},
                 {"key": "stdg", "type": "real", "unit": "#Ang", "value": 50}]},
     {"event": "ai_plugin_tarquel_reversepath", "dialog": 0,
      "values": [{"key": "fltr", "type": "long", "value": 3}]}]}

When an action fails on some of the selected paths, those are left as they were and the
others are done, as with 'tarquel run'. Several drawings are told of as 'tarquel run'
tells of them: each on its own, in the order of the inputs, a file named twice played on
once.

Exit status: 0 done, perhaps with paths left as warned, or a set that a dialog ended; 1 an
action failed on every path (its alert is on standard error), the file holds no actions or
no path was selected, and nothing is written; 2 a usage or input error, such as an action
file that cannot be read, an action that no plug-in registered, a key it lacks, a number
outside the range the filter's dialog offers, or a script command that cannot be read or
that a dialog refuses (nothing is written then).
)";
// The name of the filter whose action event is event, else the event's own name.
std::string filterNameOf(Session& session, const std::string& event) {
  for (const FilterEntry& f : session.catalog().filters()) {
    if (f.event == event) return f.name;
  }
  // An event that matches no filter still gets a name for the messages, its own event string.
  return event;
}

}  // namespace

namespace {
// The shared tables are taken element by element because an array cannot be initialised from other
// arrays, so an option added to one of them needs its own entry here too. --dialog takes a value
// and is given once.
constexpr OptionSpec kOptions[] = {kJobOptions[0],   kJobOptions[1],   kJobOptions[2],   kJobOptions[3],
                                   kBatchOptions[0], kBatchOptions[1], kBatchOptions[2], kBatchOptions[3],
                                   kWorkerOptions[0], kWorkerOptions[1], {"--dialog", true, false}};

// The set played with its dialogs shown, the script of argument answering them.
int playWithDialogs(Session& session, const Batch& batch, const actions::ActionSet& set, const std::string& file,
                    const std::string& argument, Console& console) {
  // A script is one run of answers, used up as the dialogs come, so it cannot serve several
  // drawings.
  if (batch.many) throw UsageError("--dialog answers the dialogs of one drawing: give one IN.svg, with -o or to standard output");
  const Job& job = batch.jobs.front();
  // The script is owned here and only lent to playDialogJob, so it has to live until that call
  // returns.
  const std::unique_ptr<DialogScript> script = loadDialogScriptFor(job, argument, {{svg::utf8Path(file), "the action file"}});
  std::vector<std::string> names;
  bool shows = false;
  // The loop does not stop at the first action with a dialog, because names needs one entry per
  // event, at the same index: "action 2 (reverse-path)" belongs to events[1].
  for (size_t i = 0; i < set.events.size(); ++i) {
    const std::string name = filterNameOf(session, set.events[i].event);
    names.push_back("action " + std::to_string(i + 1) + " (" + name + ")");
    // Both conditions must hold: the action was recorded with its dialog, and the filter has one.
    // The recorded status is tested first, so an action recorded with 0 causes no catalog lookup.
    if (set.events[i].dialogStatus == kActionDialogOn && session.catalog().find(name).hasDialog) shows = true;
  }
  // With no dialog to answer, the whole script would go unused, so the set is turned away before
  // anything is played.
  if (!shows) {
    throw UsageError(file + ": no action of the set shows a dialog (one of a filter with a dialog, recorded with "
                            "\"dialog\": 3); play it without --dialog");
  }
  return playDialogJob(session, job, file, set, names, *script, console, batch.telling);
}
}  // namespace

// Usage and input errors leave as exceptions for the caller to report. Apart from the help and an
// empty set, the exit status is that of the dialog job or of the batch.
int playCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  // Only a list that is too short is handed on for its error. Longer ones are one set and several
  // drawings, as in play set.json a.svg b.svg, where the batch below gets the last two.
  if (args.positional().size() < 2) args.expectPositional({"ACTIONS.json", "IN.svg"}, 2);
  const std::string& file = args.positional()[0];
  const std::filesystem::path actionFile = svg::utf8Path(file);
  const Batch batch = Batch::from(args, std::span(args.positional()).subspan(1), "play", words);
  for (const Job& job : batch.jobs) {
    // Writing a drawing over the action file would destroy the set, so each job's output is
    // compared with it. A job without an output path has nothing to compare.
    if (job.output && sameFile(*job.output, actionFile)) throw UsageError(job.output->string() + " is the action file");
  }

  actions::ActionSet set;
  try {
    set = actions::loadActionSet(actionFile);
  } catch (const actions::ActionError& e) {
    // Rethrown as InputError so that an action file that does not load ends the command like other
    // bad input.
    throw InputError(e.what());
  }
  // A worker of a batch says nothing but what its drawings say: what comes before them, its
  // parent has said.
  std::ostream silent(nullptr);
  // A stream without a buffer discards what it is given. Only the error side is replaced, and
  // silent must outlive the console that refers to it.
  Console workerConsole{console.out, silent};
  Console& told = batch.serving ? workerConsole : console;
  // Started after the set is loaded, so a file that does not load ends the command before any
  // plug-in is.
  Session session(pluginFolder(args), told.err);
  // The whole set is checked before the first action is played; otherwise a fault in action 2
  // would show only after action 1 had run. Messages count from 1, so events[0] is "action 1".
  for (size_t i = 0; i < set.events.size(); ++i) {
    const std::string action = file + ": action " + std::to_string(i + 1) + ": ";
    if (const std::optional<std::string> fault = session.host().actions().checkAgainstRegistration(set.events[i]))
      throw InputError(action + *fault);
    if (const std::optional<std::string> fault = actionFault(session, set.events[i])) throw InputError(action + *fault);
  }
  // An empty set passes the loop above without a fault, so it is caught here, ahead of both roads.
  if (set.events.empty()) {
    told.err << "tarquel: " << file << " holds no actions; nothing written\n";
    return kExitFailed;
  }
  if (const std::optional<std::string> script = args.value("--dialog"))
    return playWithDialogs(session, batch, set, file, *script, console);
  // With -v, the actions are played one by one, as the set plays them (up to the first that
  // fails), so that each can say what it did.
  struct Step {
    host::DocumentContent before, after;
    double milliseconds;
  };
  // Holds the steps of the latest play only; both callbacks below capture it by reference.
  std::vector<Step> steps;
  const auto play = [&] {
    if (!batch.telling.verbose) return session.play(set);
    // The callback can be called again for another drawing, whose report would otherwise list the
    // earlier steps too.
    steps.clear();
    PlayOutcome outcome;
    // The loop can start only because a fresh PlayOutcome counts as succeeded. If action 2 of 3
    // fails, its step is still recorded, action 3 is not played, and the failed outcome is
    // returned with two steps listed.
    for (size_t i = 0; i < set.events.size() && outcome.succeeded(); ++i) {
      host::DocumentContent before = session.host().document().content();
      // The copy of the content is made before the clock starts and the next one after it is read,
      // so the time is that of the action alone.
      const auto started = std::chrono::steady_clock::now();
      outcome = session.play(set.events[i]);
      const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
      steps.push_back({std::move(before), session.host().document().content(), took.count()});
    }
    return outcome;
  };
  // The batch is const, so the callback is set on a copy.
  Batch stepped = batch;
  stepped.telling.steps = [&](const Drawing& drawing) {
    std::vector<std::string> lines;
    // Runs over the steps, not the events, so actions after a failure are not told of and without
    // -v the list is empty. Steps are pushed in order from the first event, so steps[i] belongs to
    // events[i].
    for (size_t i = 0; i < steps.size(); ++i) {
      lines.push_back("action " + std::to_string(i + 1) + " (" + filterNameOf(session, set.events[i].event) + "): " +
                      changeText(steps[i].before, steps[i].after, drawing, steps[i].milliseconds));
    }
    return lines;
  };
  // The empty argument stands where runCommand passes its --record callback: playing a set saves
  // none.
  return runBatch(session, stepped, file, play, {}, told);
}

}  // namespace tarquel::cli
