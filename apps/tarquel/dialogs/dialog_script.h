// The script that answers a filter's dialog in 'tarquel run --dialog': the scripted driver's
// commands for the dialog's items (ScriptedDriver::parse), and the tool's own for looking at
// the dialog and the drawing during the run and for taking the run back after it:
//   state [FILE]   the dialog's state as text (describe), to standard error or to FILE
//   picture FILE   the dialog as it looks now, an SVG picture (dialogPicture)
//   save FILE      the drawing as it stands now: during the dialog with its preview, after it
//                  with the run's result or what undo and redo left
//   undo | redo    after the dialog: the host's undo (or redo) of the whole run
// FILE is the rest of the command. The files are kept until the run is over; the tool writes
// them then, or none of them when the script failed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/tarquel/jobs/job.h"
#include "platform/dialogs/event_source.h"
#include "platform/dialogs/scripted_driver.h"
#include "platform/svg/bounded_read.h"

namespace tarquel::host {
class Host;
}

namespace tarquel::cli {

class Drawing;

class DialogScript : public dialogs::EventSource {
 public:
  // What the tool's commands look at and write to: the host whose document the run changes,
  // the drawing that document was opened from, and the stream of state without a file.
  struct Target {
    host::Host& host;
    const Drawing& drawing;
    std::ostream& err;
  };

  // Reads text; source names it in messages (the script's file, or "standard input"). Throws
  // UsageError "SOURCE: line 3 (\"set 4 abc\"): the value ..." for a command that cannot be
  // read, a FILE that is empty, and a file that two commands write.
  DialogScript(std::string_view text, std::string source);
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // The script's name in messages.
  const std::string& source() const { return source_; }
  // The files that the script's commands write, in the script's order.
  std::vector<std::filesystem::path> files() const;

  // Points the tool's commands at target; must come before the run.
  void aim(const Target& target);
  bool next(dialogs::UserSession& session) override;
  // Plays the commands left once the run has ended: undo, redo, save. A command for the
  // dialog among them is a failure.
  void finish();

  // Whether a dialog asked the script for an action.
  bool dialogShown() const { return shown_; }
  // The last command played in a dialog, "line 3 (\"set 3 1\")"; empty before the first.
  const std::string& lastAction() const { return driver_.lastAction(); }
  // The script ran out of commands while the dialog was open; the run then closed the dialog
  // as its close box does (Cancel).
  bool endedOpen() const { return endedOpen_; }
  // The command that failed and why, "SOURCE: line 4 (\"click 13\"): dialog 16005 has no item
  // 13"; empty while none has.
  std::string failure() const;
  // The files that commands have written so far, with their text, in the script's order.
  std::vector<SideFile> outputs() const;

 private:
  struct Output {
    std::filesystem::path file;
    std::string text;
    bool written = false;
  };

  bool readCommand(const dialogs::ScriptCommand& command, dialogs::ScriptedDriver& driver);
  // The output of a command naming FILE, checked against the files named before.
  size_t addOutput(const dialogs::ScriptCommand& command, size_t fileWord);
  const Target& target() const;

  std::string source_;
  std::vector<Output> outputs_;
  dialogs::ScriptedDriver driver_;
  std::optional<Target> target_;
  bool shown_ = false;
  bool inDialog_ = false;
  bool endedOpen_ = false;
};

// The most a dialog script may hold: far more than any dialog's commands, and a bound on
// what is read from a stream that never ends.
inline constexpr size_t kDialogScriptLimit = 8 * svg::kMegabyte;

// Reads the script of --dialog: the file named, or standard input for "-". Throws InputError
// for a file that cannot be read or holds more than kDialogScriptLimit bytes, and UsageError
// as the constructor does.
std::unique_ptr<DialogScript> loadDialogScript(const std::string& argument);

// The script of --dialog for job (loadDialogScript). Throws UsageError when the script, or a
// file its commands write, is the job's input or output or one of others (each a file with
// the words that name it: "the --record file"), when a file they write is the script itself,
// and for a script and a drawing both from standard input.
std::unique_ptr<DialogScript> loadDialogScriptFor(
    const Job& job, const std::string& argument,
    const std::vector<std::pair<std::filesystem::path, std::string>>& others);

// The script language as the commands' --help tells it.
extern const char* const kDialogScriptHelp;

}  // namespace tarquel::cli
