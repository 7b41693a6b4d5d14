/*
 * Runs a filter from the menu with its dialog answered by a driver rather than a person.
 * runDialogJob loads a drawing, opens it in the session's host, lets the script answer, and writes
 * files only once the outcome is known. dialogAsItOpens only looks at the dialog and leaves it
 * with Escape.
 */
#include "apps/tarquel/dialog_road.h"

#include <ostream>
#include <vector>

#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/drawing.h"
#include "apps/tarquel/names.h"
#include "platform/actions/four_char_code.h"
#include "platform/dialogs/scripted_driver.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

namespace {

// The files of the script written together, each whole or, when one fails, none.
void writeScriptFiles(const DialogScript& script) {
  // An SvgError from staging or committing becomes an InputError with the same message, the type
  // this file throws for its other failures.
  try {
    svg::OutputFiles files;
    for (const SideFile& file : script.outputs()) files.stage(file.path, file.text);
    files.commit();
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

}  // namespace

int runDialogJob(Session& session, const Job& job, const FilterEntry& filter, DialogScript& script,
                 const std::optional<std::filesystem::path>& record, Console& console, const Telling& telling) {
  Drawing drawing = Drawing::load(job.input);
  tellReading(drawing, telling, console.err);
  if (drawing.openIn(session.host(), job.ids, job.anchors) == 0) {
    console.err << "tarquel: No path selected in " << job.input.string() << '\n';
    return kExitFailed;
  }
  // The script is given the host and the drawing before the run, since it acts while the filter's
  // dialog is open; its failure and outputs are read after finish.
  script.aim({session.host(), drawing, console.err});
  const PlayOutcome outcome = session.runFromMenu(filter.handle, script);
  script.finish();

  // The script's own failures are checked before the filter's result. A dialog left open is closed
  // by Cancel, so checked later it could pass for a cancellation the script asked for, and the
  // script's files would be written.
  if (const std::string failure = script.failure(); !failure.empty()) throw InputError(failure + "; nothing written");
  const std::string title = plainTitle(filter.menuTitle);
  if (!script.dialogShown()) throw InputError(title + " showed no dialog; nothing written");
  if (script.endedOpen()) {
    throw InputError(script.source() + ": the script ended with the " + title +
                     " dialog still open, which closed it (Cancel); end it with ok or cancel. Nothing written");
  }

  // A cancellation without alerts still writes the script's own files, but the exit code is that
  // of a failure. With an alert shown, it is not taken as a plain cancel.
  if (outcome.result == kCancelErr && outcome.alerts.empty()) {
    writeScriptFiles(script);
    console.err << "tarquel: " << title << " cancelled: nothing was applied, and the drawing is not written\n";
    return kExitFailed;
  }
  if (!outcome.succeeded()) {
    console.err << "tarquel: " << filter.name << " failed";
    // A run can fail although its result is kNoErr; then no code is printed.
    if (outcome.result != kNoErr) console.err << " with result " << actions::describeCode(static_cast<uint32_t>(outcome.result));
    console.err << "; nothing written\n";
    return kExitFailed;
  }

  // The recorded action set joins the script's files, so that writeOutputs gets them together with
  // the drawing.
  std::vector<SideFile> files = script.outputs();
  if (record) {
    actions::ActionSet recorded = outcome.recorded;
    recorded.name = filter.name;
    files.push_back(actionSetFile(recorded, *record));
  }
  writeOutputs(job, files, drawing.result(session.host().document()), console.out, drawing.file().packed());
  return kExitDone;
}

// Stays nullopt when the filter opens no dialog. The state is copied before Escape is pressed,
// because the dialog is gone once the run returns.
std::optional<dialogs::DialogState> dialogAsItOpens(Session& session, const FilterEntry& filter) {
  std::optional<dialogs::DialogState> opened;
  dialogs::ScriptedDriver user;
  user.inspect([&](const dialogs::DialogState& state) { opened = state; }).pressEscape();
  session.runFromMenu(filter.handle, user);
  return opened;
}

}  // namespace tarquel::cli
