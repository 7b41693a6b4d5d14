// One run of the tool: its front end, the host with the plug-ins of a folder started, and
// the filters they offer (probed once, on first use).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/tarquel/catalog.h"
#include "apps/tarquel/cli_front_end.h"
#include "platform/actions/action_set.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/host/host.h"

namespace tarquel::cli {

// The folder "plugins" next to the running program (found through /proc/self/exe on POSIX,
// GetModuleFileNameW on Windows: plugin_folder_*.cpp), where the build and an installed tree
// keep the plug-ins. Throws InputError when the program's own path cannot be read.
std::filesystem::path defaultPluginFolder();

// What one playback or run from the menu did.
struct PlayOutcome {
  HostErr result = kNoErr;
  std::vector<std::string> alerts;  // the texts of the alerts it showed, in order
  actions::ActionSet recorded;      // a run from the menu: the events it recorded

  // The filter ran: result 0 and no alert.
  bool succeeded() const { return result == kNoErr && alerts.empty(); }
};

class Session {
 public:
  // A host with its dialog manager and every plug-in of the folder (loader::findPlugins)
  // loaded and started; dialogs opened outside the probe and runFromMenu close at once
  // (Cancel); alerts and notices go to err. A plug-in that fails to load or start is passed
  // over with a warning on err. Throws InputError naming the folder when it cannot be listed
  // or none of its plug-ins starts.
  Session(const std::filesystem::path& pluginFolder, std::ostream& err);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  host::Host& host() { return host_; }
  CliFrontEnd& frontEnd() { return frontEnd_; }
  // The filters of the plug-ins; the probe (Catalog::probe) runs on the first call, which
  // leaves the host with an empty document.
  const Catalog& catalog();
  // The filter of that name (Catalog::find) with what its dialog offers learnt
  // (Catalog::describe), which leaves the host with an empty document.
  const FilterEntry& filter(std::string_view name);
  // The catalog with every filter described.
  const Catalog& describedCatalog();

  // Plays on the host's document without dialogs, the alerts counted (and shown on err).
  PlayOutcome play(const actions::RecordedEvent& event);
  PlayOutcome play(const actions::ActionSet& set);
  // Runs the filter from the menu on the host's document ("AI Get Parameters" with user
  // answering the dialog, then "AI Go" after OK) while recording, the alerts counted as by
  // play. Throws HostError while the filter's menu item is disabled (no path selected).
  PlayOutcome runFromMenu(HostFilter filter, dialogs::EventSource& user);

 private:
  template <typename Play>
  PlayOutcome counted(Play play);

  CliFrontEnd frontEnd_;
  // Before the host, so that it outlives the plug-ins' last messages.
  dialogs::DialogManager dialogs_;
  host::Host host_;
  std::optional<Catalog> catalog_;
};

}  // namespace tarquel::cli
