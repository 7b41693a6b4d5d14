// WebHost: the host of the browser build. It starts the plug-ins of a folder once (in the
// browser build, the plug-in file that the program carries: apps/web/CMakeLists.txt), learns
// their filters once, and then runs filters and plays action sets on drawings given as bytes,
// as `tarquel run` and `tarquel play` do on files: the same checks, the same messages, the same
// output byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/tarquel/jobs/job.h"
#include "apps/tarquel/jobs/session.h"

namespace tarquel::web {

// A drawing to work on: its bytes (UTF-8 SVG, or gzip of it), the name its messages give it
// (a plain file name), the ids of the elements whose paths to select and the shapes to select
// by number (every path when neither), and anchors of the shapes selected: a selected shape with anchors here has only those
// selected, as a host's anchor selection has (anchors of a shape not selected are passed
// over).
struct DrawingInput {
  std::string bytes;
  std::string name;
  std::vector<std::string> select;
  std::vector<size_t> shapes;  // counted from 0 in the file's order
  std::vector<cli::ShapeAnchor> anchors;
};

// What a run or play gave: the drawing written back (packed as gzip when the input was), what
// the tool would have said on standard error, a line each, without its "tarquel: " (the
// warnings of reading the drawing, the paths a filter left as they were), and the ids of the
// elements whose geometry changed, in the drawing's order.
struct Outcome {
  std::string drawing;
  std::vector<std::string> warnings;
  std::vector<std::string> changed;
  // Of a run: the action set it recorded, as `tarquel run --record` writes it.
  std::string recorded;
};

// What a run from the menu with a dialog script gave besides the drawing: the action set the
// run recorded, as its file holds it (for `tarquel play`), and the files that the script's
// state, picture and save commands wrote, by the names the script gave them.
struct DialogRun {
  Outcome outcome;
  std::string recorded;
  std::vector<cli::SideFile> files;
};

// A filter's dialog as it stands after some actions, before OK or Cancel: its state as the
// studio's page reads it (studio::dialogJson), the drawing with the preview that the dialog
// shows (empty without a drawing), and what the tool would have said of reading the drawing.
struct DialogView {
  nlohmann::json state;
  std::string preview;
  std::vector<std::string> warnings;
};

// An action set played with its dialogs as it stands after some dialog actions: the dialog of
// action (counted from 0) open with its preview in dialog, actionName the name its event
// registered; or, when the actions leave no dialog open, dialog's state null, played the
// actions that the set played and ending how it ended: "done", "cancel" (Cancel in the
// dialog of action played - 1, which the plug-in ran with its recorded values, ending the
// set) or "exception" (that dialog ended itself on a failure inside the plug-in).
struct PlayView {
  DialogView dialog;
  size_t action = 0;
  std::string actionName;
  size_t played = 0;
  std::string ending;
};

// A drawing as Tarquel Studio's page shows it, nothing selected: the drawing's JSON
// (studio::drawingJson), its document's paths as a JSON array (each studio::pathJson) and
// their coordinates one path after the other (studio::segmentBytes), and what the tool would
// have said of reading it.
struct ShownDocument {
  std::string drawing;
  std::string paths;
  std::string segments;
  std::vector<std::string> warnings;
};

// The run or play failed as the tool's exit status 1 says (the filter failed on every path,
// no path was selected): what the tool said, without its "tarquel: ".
class RunFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WebHost {
 public:
  // Starts the plug-ins of pluginFolder, keeping no catalog cache. Drawings are written for
  // their runs into workFolder, which must exist and becomes the current folder, so that
  // messages name each drawing as it was given. Throws cli::InputError as Session does.
  WebHost(const std::filesystem::path& pluginFolder, std::filesystem::path workFolder);

  // Every filter with its parameters, each described as `tarquel filters` lists it:
  //   {"filters": [{"name", "title", "menuTitle", "event", "hasDialog",
  //                 "parameters": [{"key", "name", "displayName", "type", "default",
  //                                 "range": {"minimum", "maximum"}, "choices": [{"text", "value"}],
  //                                 "sharedName"}]}]}
  // type is "number", "integer", "boolean" or "choice"; range and choices only where the
  // filter's dialog offers them; sharedName where two parameters share the name, which then
  // names neither (give the key).
  nlohmann::json catalog();

  // Runs the filter with the settings ("PARAM=VALUE", as --set takes them) on the drawing, as
  // `tarquel run` does. Throws cli::UsageError and cli::InputError with the tool's messages
  // (a filter or parameter it does not know, a value out of range, a drawing that does not
  // read, an id that names nothing) and RunFailed.
  Outcome run(const std::string& filter, const std::vector<std::string>& settings, const DrawingInput& drawing);

  // Plays the action set held in actions (its messages name it actionsName) on the drawing,
  // as `tarquel play` does. Throws as run does.
  Outcome play(const std::string& actions, const std::string& actionsName, const DrawingInput& drawing);

  // Plays the action set as play does, but each action recorded with its dialog shows it,
  // script (the language of `tarquel play --dialog`) answering the dialogs in turn, as
  // `tarquel play --dialog` does: after Cancel in a dialog the plug-in runs that action with
  // its recorded values and the set ends there. Throws as play does, and RunFailed when an
  // action fails.
  Outcome playWithDialogs(const std::string& actions, const std::string& actionsName, const std::string& script,
                          const DrawingInput& drawing);

  // Plays the action set with its dialogs as playWithDialogs does, actions (dialog commands,
  // each dialog's ended by ok or cancel) answering them, and looks at the dialog that is open
  // when the actions run out, which it then cancels; nothing changes: a page can show the
  // dialogs of a set played from the actions a person has taken so far. Throws as play does,
  // and cli::UsageError for actions that do not read or that a dialog refuses.
  PlayView playDialog(const std::string& actions, const std::string& actionsName, const std::string& dialogActions,
                      const DrawingInput& drawing);

  // Runs the filter from the menu with script (the language of `tarquel run --dialog`)
  // answering its dialog, as `tarquel run NAME --dialog` does. Throws as run does, and
  // RunFailed when the script cancels the dialog.
  DialogRun runWithDialog(const std::string& filter, const std::string& script, const DrawingInput& drawing);

  // Opens the filter's dialog from the menu on the drawing (on the scratch drawing of `tarquel
  // dialog` without one), plays actions (the dialog commands of a script: set, type, drag,
  // click, toggle, pick), looks at the dialog and its preview, and closes it with Cancel, so
  // that nothing changes: a page can show a dialog from the actions a person has taken so
  // far. Throws cli::UsageError for a filter without a dialog, actions that do not read, one
  // that the dialog refuses, and actions that close the dialog; RunFailed when no path is
  // selected.
  DialogView dialog(const std::string& filter, const std::string& actions, const DrawingInput* drawing);

  // Reads the drawing as the studio opens one, for a page that shows it (the static studio,
  // whose host is this module), numbering it generation. Throws cli::InputError.
  ShownDocument show(const DrawingInput& drawing, uint64_t generation);

 private:
  // The drawing written into the work folder for a run, and the job that reads it; the file
  // goes with it.
  struct Prepared {
    explicit Prepared(const DrawingInput& drawing, const std::filesystem::path& folder);
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    std::filesystem::path file;
    cli::Job job;
  };

  // The action set held in actions, checked as `tarquel play` checks it. Throws
  // cli::InputError, and RunFailed for a set without actions.
  actions::ActionSet checkedSet(const std::string& actions, const std::string& actionsName);

  Outcome runJob(const DrawingInput& drawing, const std::string& what, const std::function<cli::PlayOutcome()>& play);

  // What the session and the runs say, taken after each call.
  std::ostringstream said_;
  cli::Session session_;
  std::filesystem::path workFolder_;
};

}  // namespace tarquel::web
