// Studio: the interactive host. One thread (the one that calls run) owns the host, its
// document, the plug-ins' messages and every modal run; the page's requests reach it through
// requests(), and what the page shows leaves it through publisher(). It is the host's front
// end (alerts and about boxes become the page's message boxes, redraws new snapshots) and the
// dialog manager's event source (the page's clicks, keys and drags on the open dialog).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/common/drawing.h"
#include "apps/studio/file_stamp.h"
#include "apps/studio/publisher.h"
#include "apps/studio/recovery.h"
#include "apps/studio/requests.h"
#include "platform/actions/action_set.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/dialogs/event_source.h"
#include "platform/host/front_end.h"
#include "platform/host/host.h"

namespace tarquel::studio {

class Studio : public host::FrontEnd, public dialogs::EventSource {
 public:
  // Starts the plug-ins of pluginFolder (a plug-in that fails is passed over with a warning
  // on err) and opens drawing with nothing selected. Throws cli::InputError naming the file
  // or folder when the drawing cannot be opened or no plug-in starts. With a recovery, every
  // change not saved is kept there (the drawing as Save would write it) until it is saved,
  // reverted or discarded; a recovery found newer than the drawing's file is offered to the
  // page first thing (restore it, or discard it), and an older one is set aside with a
  // warning on err. An action set loaded from a file is refused in the words of actionCheck
  // (a value its filter's dialog does not offer, as `tarquel play` refuses it), and nothing of
  // it kept.
  using ActionCheck = std::function<std::optional<std::string>(const actions::RecordedEvent&)>;
  Studio(std::filesystem::path drawing, const std::filesystem::path& pluginFolder, std::ostream& err,
         std::optional<RecoveryFile> recovery = std::nullopt, ActionCheck actionCheck = {});
  ~Studio() override;
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;

  RequestQueue& requests() { return requests_; }
  const Publisher& publisher() const { return publisher_; }

  // Serves the page's requests on the calling thread until it asks to quit (or interrupt()
  // says so), then publishes a last state that says so and closes the publisher.
  void run();
  // From any thread, for Ctrl-C: quits, except the first time while there are unsaved
  // changes, which only warns on err; with force (SIGTERM), quits at once.
  void interrupt(bool force);

  // host::FrontEnd: each alert waits until the page has dismissed it.
  void messageAlert(std::string_view text) override;
  void errorAlert(std::string_view text) override;
  void aboutBox(std::string_view plugin, std::string_view text1, std::string_view text2) override;
  void startupNotice(int32_t, std::string_view) override {}
  // Not while the studio runs a filter again and again to learn which paths it fails on: the
  // page is shown what came of it.
  void redraw(const host::Document&) override {
    if (!quiet_) publish();
  }

  // dialogs::EventSource: waits for the page's next action on the dialog; false (the
  // dialog is closed as by its close box) when the studio quits.
  bool next(dialogs::UserSession& session) override;

 private:
  struct SavedPath {
    svg::SegmentArray segments;
    bool closed = false;
  };
  struct CachedPath {
    host::Art art;
    std::shared_ptr<const PathState> state;
    uint64_t revision = 0;
  };

  // Makes file the document, with nothing selected. Throws cli::InputError; then nothing
  // has changed.
  void open(const std::filesystem::path& file);
  // Makes drawing, read from file (or its recovery), the document, with nothing selected.
  // Throws cli::InputError; then nothing has changed.
  void show(cli::Drawing drawing, const std::filesystem::path& file);
  // The recovery found when the studio started: at once when it is for another base than the
  // drawing's file now, else when the page answers the question.
  void findRecovery();
  void offerRecovery();
  // The document as the recovery has it, its changes unsaved, Save asking first when the
  // drawing's file is no longer what the changes were made on.
  void restore(Recovered recovered);
  // Keeps the changes not saved in the recovery, or removes it when there are none.
  void journal();
  // Shuts the plug-ins down (Host::shutdown) with every message box answered at once.
  void stopPlugins();
  // Publishes the state as it is now, unless it is what the last snapshot showed.
  void publish();
  nlohmann::json uiJson();
  bool dirty();
  std::map<HostArt, SavedPath> geometry();

  // Shows a message box (an alert, the about box, a fault of the host, a question with
  // "buttons") until dismissed; the button the page pressed (its first when it names none),
  // empty when the studio quits first.
  std::string showBox(nlohmann::json box);
  // The requests that are served whatever else is open: quit and interrupt. True when
  // request was one of them.
  bool serveAlways(Request& request);
  // A request while nothing modal is open.
  void serveIdle(Request& request);
  // A request on the open dialog: true when it was performed, false when refused.
  bool serveDialog(Request& request, dialogs::UserSession& session);

  void select(const nlohmann::json& command, bool anchors);
  void runRoad(Request& request, const std::function<HostErr()>& road);
  // Runs a filter as road runs it (menuFilter: a run of that filter from the menu or a repeat,
  // else an action set). When it fails on some of the selected shapes, or its dialog fails on
  // the selection, the shapes it fails on are found, each with why (cli::runIsolated; a dialog's
  // failure by "AI Go" with the values the dialog opened with), and nothing changes until the
  // page has answered the message box that names them: Run on the Others (the run on the others
  // is kept; for a dialog that failed, the filter is run from the menu again on them), Select
  // These Paths, or Cancel. what names the filter there.
  void runFilterRoad(Request& request, std::string what, const std::function<HostErr()>& road,
                     std::optional<HostFilter> menuFilter);
  // The paths of shapes that were selected, alone selected, each as it was.
  void selectShapes(const std::set<size_t>& shapes, bool these);
  // Plays the listed actions, each whose dialog is on (its dialog status) showing it. A played
  // action runs whatever its dialog gives; one whose dialog was cancelled or ended itself on a
  // failure ends the set, as a notice says. An action that fails takes the whole set back,
  // and its alerts are shown: a run again would ask the dialogs anew.
  void playShowingDialogs(Request& request);
  // Writes the drawing to as, or to its own file; that one only when it holds what the studio
  // last read or wrote there, unless overwrite (else Refused, "changed").
  void save(Request& request, const std::optional<std::filesystem::path>& as, bool overwrite);
  void saveActions(Request& request);
  // Replaces the listed actions by those of a set saved in the drawing's folder.
  void loadActions(const nlohmann::json& command);
  void collectRecording();
  // The events recorded so far, the recording going on without them.
  std::vector<actions::RecordedEvent> takeRecorded();

  std::ostream& err_;
  // Before the host, so that it outlives the plug-ins' last messages.
  dialogs::DialogManager dialogs_;
  host::Host host_;
  std::vector<HostPlugin> plugins_;

  std::filesystem::path file_;
  FileStamp onDisk_;  // file_ as last read or written
  std::optional<cli::Drawing> drawing_;
  std::map<HostArt, size_t> pathShape_;  // the paths that came from the file, to their shape
  std::map<HostArt, SavedPath> saved_;   // the geometry as last opened or saved
  std::shared_ptr<const std::string> drawingJson_;
  uint64_t generation_ = 0;

  RequestQueue requests_;
  Publisher publisher_;
  uint64_t version_ = 0;
  std::shared_ptr<const Snapshot> published_;
  std::map<HostArt, CachedPath> cache_;
  std::vector<nlohmann::json> boxes_;  // the message boxes open, the newest last
  // While a filter runs, the alerts it shows, to be shown when the run is over.
  std::optional<std::vector<nlohmann::json>> held_;
  bool quiet_ = false;
  // The last action set played that failed on some paths, as its message box said it.
  nlohmann::json lastPlay_ = nullptr;
  uint64_t lastBox_ = 0;
  bool quitting_ = false;
  bool warnedUnsaved_ = false;

  std::vector<actions::RecordedEvent> recorded_;

  std::optional<RecoveryFile> recovery_;
  ActionCheck actionCheck_;
  std::optional<Recovered> found_;  // a recovery to offer
  bool discarded_ = false;          // the page quit without saving: no recovery is kept
  bool warnedJournal_ = false;
};

}  // namespace tarquel::studio
