/*
 * Runs a filter, or plays an action set, with a script answering the dialogs, and decides from the
 * outcome what gets written and which exit code is returned. Both jobs take the same path: open
 * the drawing, aim the script, run, let the script finish its remaining commands, check the script
 * for errors, then look at the outcome. Output is held in memory until those checks have passed,
 * so an error they find leaves no file behind. A separate function runs a dialog just to capture
 * its opening state and then cancels it.
 */
#include "apps/tarquel/dialogs/dialog_road.h"

#include <chrono>
#include <iostream>
#include <ostream>
#include <vector>

#include "apps/common/drawing.h"
#include "apps/common/errors.h"
#include "apps/common/run_report.h"
#include "apps/tarquel/catalog/names.h"
#include "platform/actions/four_char_code.h"
#include "platform/dialogs/scripted_driver.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

namespace {

// The files of the script written together, each whole or, when one fails, none.
void writeScriptFiles(const DialogScript& script) {
  try {
    svg::OutputFiles files;
    for (const SideFile& file : script.outputs()) files.stage(file.path, file.text);
    files.commit();
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

// What the script did wrong, as an error that writes nothing: a command refused, or the
// script ending while dialog ("the Smooth dialog") was open.
void checkScript(const DialogScript& script, const std::string& dialog) {
  if (const std::string failure = script.failure(); !failure.empty()) throw InputError(failure + "; nothing written");
  if (script.endedOpen()) {
    throw InputError(script.source() + ": the script ended with " + dialog +
                     " still open, which closed it (Cancel); end it with ok or cancel. Nothing written");
  }
}

// The job's drawing opened in the session's host with its selection; nullopt, said on err,
// when no path is selected.
std::optional<Drawing> openDrawing(Session& session, const Job& job, const Telling& telling, std::ostream& err) {
  Drawing drawing = job.input == "-" ? Drawing::read(std::cin, "standard input") : Drawing::load(job.input);
  tellReading(drawing, telling, err);
  if (drawing.openIn(session.host(), job.ids, job.anchors, job.shapes) == 0) {
    err << "tarquel: No path selected in " << job.input.string() << '\n';
    return std::nullopt;
  }
  return drawing;
}

using Clock = std::chrono::steady_clock;
double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int runDialogJob(Session& session, const Job& job, const FilterEntry& filter, DialogScript& script,
                 const std::optional<std::filesystem::path>& record, Console& console, const Telling& telling) {
  std::optional<Drawing> drawing = openDrawing(session, job, telling, console.err);
  if (!drawing) return kExitFailed;
  // Filled only for verbose runs; whether it holds a value later decides if the change line is
  // printed.
  std::optional<host::DocumentContent> before;
  if (telling.verbose) before = session.host().document().content();
  const auto started = Clock::now();
  script.aim({session.host(), *drawing, console.err});
  const PlayOutcome outcome = session.runFromMenu(filter.handle, script);
  // Undo, redo and save commands left after the dialog run here, so this has to come before the
  // script's outputs and the document are read below.
  script.finish();

  const std::string title = plainTitle(filter.menuTitle);
  // Comes before the cancel branch: a script that runs out also closes the dialog as Cancel, and
  // would otherwise pass for a chosen cancel and have its files written.
  checkScript(script, "the " + title + " dialog");
  if (!script.dialogShown()) throw InputError(title + " showed no dialog; nothing written");

  // A cancel result that came with alerts is not taken as a plain cancel and goes on to the check
  // below.
  if (outcome.result == kCancelErr && outcome.alerts.empty()) {
    writeScriptFiles(script);
    console.err << "tarquel: " << title << " cancelled: nothing was applied, and the drawing is not written\n";
    return kExitFailed;
  }
  if (!outcome.succeeded()) {
    console.err << "tarquel: " << filter.name << " failed: " << failureText(outcome) << "; nothing written\n";
    return kExitFailed;
  }

  std::vector<SideFile> files = script.outputs();
  if (record) {
    actions::ActionSet recorded = outcome.recorded;
    recorded.name = filter.name;
    files.push_back(actionSetFile(recorded, *record));
  }
  writeOutputs(job, files, drawing->result(session.host().document()), console.out, drawing->file().packed());
  if (before) {
    console.err << "tarquel: " << filter.name << ": "
                << changeText(*before, session.host().document().content(), *drawing, millisecondsSince(started)) << '\n';
  }
  return kExitDone;
}

namespace {
// How the dialog of the action that ended a set ended, and what the plug-in did then.
std::string endingText(HostErr result, const std::string& lastCommand) {
  const std::string ran =
      "the plug-in ran the action all the same, with its recorded values, as a played action runs whatever its "
      "dialog gives";
  if (result == kCancelErr) return "Cancel in its dialog; " + ran + ", and answered STOP";
  return "its dialog ended itself on a failure " + (lastCommand.empty() ? "as it opened" : "after " + lastCommand) +
         " (the plug-in's answer ExTr: an exception inside the dialog, such as a preview it could not compute); " + ran;
}
}  // namespace

int playDialogJob(Session& session, const Job& job, const std::string& what, const actions::ActionSet& set,
                  const std::vector<std::string>& actionNames, DialogScript& script, Console& console,
                  const Telling& telling) {
  std::optional<Drawing> drawing = openDrawing(session, job, telling, console.err);
  if (!drawing) return kExitFailed;
  host::Document& document = session.host().document();
  std::optional<host::DocumentContent> before, step;
  // before stays at the opening state for the total, while step moves on after each action so that
  // its line shows that action's change alone.
  if (telling.verbose) before = step = document.content();
  const auto started = Clock::now();
  auto stepStarted = started;
  std::vector<std::string> steps;
  size_t played = 0;
  HostErr ending = kNoErr;
  // The last command that this action's dialog took, if any: what the script had done before
  // it opened belongs to the dialogs before.
  std::string lastCommand, earlier;
  script.aim({session.host(), *drawing, console.err});
  const PlayOutcome outcome = session.playWithDialogs(set, script, [&](size_t event, HostErr result) {
    // event counts from 0 and played from 1: after the callback for event 1, played is 2, which is
    // also the index of the first action not played.
    played = event + 1;
    ending = result;
    lastCommand = script.lastAction() == earlier ? std::string() : script.lastAction();
    earlier = script.lastAction();
    if (!step) return;
    steps.push_back(actionNames[event] + ": " +
                    changeText(*step, document.content(), *drawing, millisecondsSince(stepStarted)));
    step = document.content();
    stepStarted = Clock::now();
  });
  script.finish();

  // The action that ended the set, or the last one.
  const size_t current = played == 0 ? 0 : played - 1;
  checkScript(script, "the dialog of " + actionNames[current]);
  // After Cancel or a dialog exception the action still ran with its recorded values, so without
  // alerts both go on to write the drawing; other errors write nothing.
  if (!outcome.alerts.empty() ||
      (outcome.result != kNoErr && outcome.result != kCancelErr && outcome.result != kDialogExceptionErr)) {
    console.err << "tarquel: " << actionNames[current] << " failed: " << failureText(outcome) << "; nothing written\n";
    return kExitFailed;
  }

  writeOutputs(job, script.outputs(), drawing->result(document), console.out, drawing->file().packed());
  if (!telling.quiet && ending != kNoErr) {
    console.err << "tarquel: " << (ending == kCancelErr ? "" : "warning: ") << actionNames[current] << ": "
                << endingText(ending, lastCommand);
    // With 5 actions and the set ended at the second, played is 2 and left is 3, giving "actions 3
    // to 5 were not played"; with 3 actions left is 1 and the third is named alone.
    const size_t left = set.events.size() - played;
    if (left > 0) console.err << (ending == kCancelErr ? ", which ends the set: " : "; the set ends there: ");
    if (left == 1) console.err << actionNames[played] << " was not played";
    if (left > 1) console.err << "actions " << played + 1 << " to " << set.events.size() << " were not played";
    console.err << '\n';
  }
  if (before) {
    console.err << "tarquel: " << what << ": " << changeText(*before, document.content(), *drawing, millisecondsSince(started))
                << '\n';
    for (const std::string& line : steps) console.err << "tarquel: " << what << ": " << line << '\n';
  }
  return kExitDone;
}

std::optional<dialogs::DialogState> dialogAsItOpens(Session& session, const FilterEntry& filter) {
  std::optional<dialogs::DialogState> opened;
  dialogs::ScriptedDriver user;
  // The inspection is queued before Escape so that the state is read while the dialog is still
  // open. If no dialog comes up, the callback does not run and opened stays empty.
  user.inspect([&](const dialogs::DialogState& state) { opened = state; }).pressEscape();
  session.runFromMenu(filter.handle, user);
  return opened;
}

}  // namespace tarquel::cli
