// One run of the tool: its front end, the host with the plug-ins of a folder started, and
// the filters they offer (learnt on first use, or taken from the cache of an earlier run).
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/common/cache_files.h"
#include "apps/common/play_outcome.h"
#include "apps/tarquel/catalog/catalog.h"
#include "apps/tarquel/catalog/catalog_cache.h"
#include "apps/tarquel/host/cli_front_end.h"
#include "platform/actions/action_set.h"
#include "platform/dialogs/dialog_manager.h"
#include "platform/host/host.h"

namespace tarquel::cli {

// The running program's file (found through /proc/self/exe on POSIX, GetModuleFileNameW on
// Windows: plugin_folder_*.cpp). Throws InputError when its path cannot be read.
std::filesystem::path programFile();
// The folder "plugins" next to the running program, where the build and an installed tree
// keep the plug-ins. Throws as programFile does.
std::filesystem::path defaultPluginFolder();
// Where the program looks for its plug-ins and how to give others, in the system's terms, for
// a message that found none.
std::string pluginFolderHint();

class Session {
 public:
  // A host with its dialog manager and every plug-in of the folder (loader::findPlugins)
  // loaded and started; dialogs opened outside the probe and runFromMenu close at once
  // (Cancel); alerts and notices go to err. A plug-in that fails to load or start is passed
  // over with a warning on err. Throws InputError naming the folder when it cannot be listed
  // or none of its plug-ins starts. What is learnt of each plug-in file is kept in
  // cacheFolder (catalog_cache.h) when it is a private folder (cache_files.h); without one,
  // each run learns it again.
  Session(const std::filesystem::path& pluginFolder, std::ostream& err,
          const std::optional<std::filesystem::path>& cacheFolder = defaultCacheFolder());
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  host::Host& host() { return host_; }
  CliFrontEnd& frontEnd() { return frontEnd_; }
  // The filters of the plug-ins, learnt on the first call. For each plug-in file, the cache's
  // catalog when it was written for this program and this very file and fits the menu the
  // plug-in made (the same filters, events it registered, values they declare); otherwise
  // the plug-in's filters are learnt (learnFilters), with their dialogs' offers where there
  // is a cache, which is then written anew. Leaves the host with an empty document.
  const Catalog& catalog();
  // The filter of that name (Catalog::find) with what its dialog offers learnt
  // (Catalog::describe), which leaves the host with an empty document.
  const FilterEntry& filter(std::string_view name);
  // The catalog with every filter described.
  const Catalog& describedCatalog();

  // Plays on the host's document without dialogs, the alerts counted (and shown on err).
  PlayOutcome play(const actions::RecordedEvent& event);
  PlayOutcome play(const actions::ActionSet& set);
  // Plays the set as play does, but each action recorded with its dialog shows it, user
  // answering; played is told each action's index and result as host::Host::playActionSet
  // tells it.
  PlayOutcome playWithDialogs(const actions::ActionSet& set, dialogs::EventSource& user,
                              const host::Host::EventPlayed& played);
  // Runs the filter from the menu on the host's document ("AI Get Parameters" with user
  // answering the dialog, then "AI Go" after OK) while recording, the alerts counted as by
  // play. Throws HostError while the filter's menu item is disabled (no path selected).
  PlayOutcome runFromMenu(HostFilter filter, dialogs::EventSource& user);

 private:
  // A plug-in file started and, with a cache, what was seen of its file before its code was
  // loaded: its cache file, its stamp (none when the file could not be read) and what the
  // cache file held for these very contents.
  struct LoadedPlugin {
    HostPlugin ref = 0;
    std::filesystem::path cacheFile;
    std::optional<FileStamp> stamp;
    std::optional<CachedCatalog> kept;
  };

  // The plug-in file as the cache knows it: kept when the cache file was written for this
  // program, and for a plug-in file of the same status (where that tells, see
  // statusShowsEveryChange) or else of the same contents.
  LoadedPlugin remembered(const std::filesystem::path& file) const;
  // What the cache kept for the plug-in when it fits the menu (rewritten under the file's new
  // status where only that changed); otherwise its filters learnt anew, with their offers
  // and written to the cache when there is one.
  std::vector<LearntFilter> learnt(const LoadedPlugin& plugin);
  template <typename Play>
  PlayOutcome counted(Play play);

  CliFrontEnd frontEnd_;
  // Before the host, so that it outlives the plug-ins' last messages.
  dialogs::DialogManager dialogs_;
  host::Host host_;
  std::vector<LoadedPlugin> plugins_;
  std::optional<std::filesystem::path> cacheFolder_;  // a private folder, or none
  std::filesystem::path program_;                     // with a cache folder
  std::optional<FileStamp> programStamp_;             // with a cache folder
  std::optional<Catalog> catalog_;
};

}  // namespace tarquel::cli
