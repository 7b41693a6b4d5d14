// 'tarquel run NAME IN.svg --dialog SCRIPT': the filter run from the menu, its dialog answered
// by a script, as a person at the drawing program would run it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/tarquel/catalog/catalog.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "apps/tarquel/jobs/job.h"
#include "apps/tarquel/jobs/session.h"
#include "platform/dialogs/dialog_state.h"

namespace tarquel::cli {

// Opens the job's input in the session's host with its selection, runs filter from the menu
// with script answering its dialog, then plays the script's commands after the dialog (undo,
// redo, save). Then, by how it went:
// - OK and the filter ran: writes the files of the script, the action set the run recorded
//   (to record, when given) and the drawing as it stands (to the job's output, or to out),
//   all together (writeOutputs); kExitDone.
// - Cancel: writes the files of the script only, together, and says on err that nothing was
//   applied; kExitFailed.
// - the filter failed (an alert, an error result) or no path is selected: writes nothing, says
//   so on err; kExitFailed.
// Throws InputError, writing nothing, when a command of the script was refused, when the
// script ended with the dialog still open, when no dialog was shown, and for an input that
// cannot be read or opened and an output that cannot be written.
// What reading the drawing passed over is said as telling says (tellReading), and with
// verbose what the run changed (changeText).
int runDialogJob(Session& session, const Job& job, const FilterEntry& filter, DialogScript& script,
                 const std::optional<std::filesystem::path>& record, Console& console, const Telling& telling);

// Opens the job's input as runDialogJob does and plays set on it, each action recorded with
// its dialog ("dialog": 3) showing it and script answering the dialogs in turn (what one
// dialog leaves of the script goes to the next), then plays the script's commands after the
// set. A played action runs whatever its dialog gives: with the values chosen after OK, with
// its recorded values after Cancel (the plug-in answers STOP) or a dialog that ended itself on
// a failure (ExTr); either answer ends the set there. Then, by how it went:
// - every action played ran: writes the files of the script and the drawing as it stands, all
//   together; kExitDone. The action that ended the set, how its dialog ended and the actions
//   not played are said on err (unless telling is quiet).
// - an action failed (an alert) or no path is selected: writes nothing, says which on err;
//   kExitFailed.
// Throws InputError as runDialogJob does. The lines of -v start with what (the action file);
// actionNames[i] names action i in messages: "action 2 (smooth)".
int playDialogJob(Session& session, const Job& job, const std::string& what, const actions::ActionSet& set,
                  const std::vector<std::string>& actionNames, DialogScript& script, Console& console,
                  const Telling& telling);

// The filter's dialog as it opens from the menu on the host's document, which it then closes
// with Cancel, so that the document and the filter's kept values stay as they were. nullopt
// when the filter showed no dialog.
std::optional<dialogs::DialogState> dialogAsItOpens(Session& session, const FilterEntry& filter);

}  // namespace tarquel::cli
