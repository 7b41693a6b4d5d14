#include "apps/tarquel/jobs/session.h"

#include <iterator>
#include <ostream>
#include <system_error>

#include "apps/common/errors.h"
#include "apps/tarquel/catalog/catalog_cache.h"
#include "apps/tarquel/host/host_scopes.h"
#include "platform/loader/find_plugins.h"
#include "platform/loader/load_error.h"

namespace tarquel::cli {

Session::Session(const std::filesystem::path& pluginFolder, std::ostream& err,
                 const std::optional<std::filesystem::path>& cacheFolder)
    : frontEnd_(err), dialogs_([this](HostPlugin plugin) { return host_.resources(plugin); }), host_(frontEnd_) {
  dialogs_.registerSuites([this](std::string name, int32_t version, const void* suite) {
    host_.suites().add(std::move(name), version, suite);
  });
  // Where the plug-ins are looked for and how to give others, for every way of finding none.
  const std::string hint = "\n" + pluginFolderHint();
  std::vector<std::filesystem::path> files;
  std::vector<loader::Refusal> refused;
  try {
    files = loader::findPlugins(pluginFolder, refused);
  } catch (const loader::LoadError& e) {
    throw InputError(e.what() + hint);
  }
  for (const loader::Refusal& r : refused) err << "tarquel: warning: not a plug-in: " << r.reason << '\n';
  if (cacheFolder && usablePrivateFolder(*cacheFolder)) {
    try {
      program_ = programFile();
      programStamp_ = statusOf(program_);
    } catch (const InputError&) {
      // A program that cannot find itself learns without a cache.
    }
    if (programStamp_) cacheFolder_ = cacheFolder;
  }
  for (const std::filesystem::path& file : files) {
    try {
      // The file is looked at before its code is loaded: one replaced in between is learnt
      // under the old stamp, which the next run, seeing the new file, does not take.
      LoadedPlugin plugin = cacheFolder_ ? remembered(file) : LoadedPlugin{};
      plugin.ref = host_.loadPlugin(file);
      plugins_.push_back(std::move(plugin));
    } catch (const loader::LoadError& e) {
      err << "tarquel: warning: " << e.what() << '\n';
    } catch (const host::HostError& e) {
      err << "tarquel: warning: " << e.what() << '\n';
    }
  }
  if (files.empty()) throw InputError("no plug-in found in " + pluginFolder.string() + hint);
  if (plugins_.empty()) throw InputError("no plug-in in " + pluginFolder.string() + " could be started" + hint);
  frontEnd_.clearAlerts();
}

namespace {
// Whether what the cache kept for a plug-in fits the filters it made: the same filters in the
// same order, each with its dialog's offers where it recorded a run, of an event the plug-in
// registered with values it declares.
bool fitsMenu(const std::vector<LearntFilter>& kept, const std::vector<host::Filter>& menu, host::Host& host) {
  if (kept.size() != menu.size()) return false;
  for (size_t i = 0; i < kept.size(); ++i) {
    const LearntFilter& k = kept[i];
    if (k.filter != menu[i].name || k.title != menu[i].title || k.run.has_value() != k.offers.has_value())
      return false;
    if (!k.run) continue;
    const actions::EventInfo* info = host.actions().findEvent(k.run->event);
    if (info == nullptr || info->plugin != menu[i].plugin || host.actions().checkAgainstRegistration(*k.run))
      return false;
  }
  return true;
}
}  // namespace

Session::LoadedPlugin Session::remembered(const std::filesystem::path& file) const {
  LoadedPlugin plugin;
  std::error_code error;
  plugin.cacheFile = catalogFile(*cacheFolder_, program_, std::filesystem::absolute(file, error));
  std::optional<FileStamp> now = statusOf(file);
  if (!now) return plugin;
  std::optional<CachedCatalog> cached = loadCatalog(plugin.cacheFile);
  if (cached && !cached->program.sameStatus(*programStamp_)) cached.reset();
  if (cached && statusShowsEveryChange() && cached->plugin.sameStatus(*now)) {
    plugin.stamp = cached->plugin;
    plugin.kept = std::move(cached);
    return plugin;
  }
  // The status alone does not tell: the contents do.
  const std::optional<uint64_t> hash = contentHashOf(file);
  if (!hash) return plugin;
  now->hash = *hash;
  plugin.stamp = now;
  if (cached && cached->plugin.hash == now->hash && cached->plugin.size == now->size) plugin.kept = std::move(cached);
  return plugin;
}

std::vector<LearntFilter> Session::learnt(const LoadedPlugin& plugin) {
  std::vector<host::Filter> menu;
  for (const host::Filter& f : host_.filters().filters()) {
    if (f.plugin == plugin.ref) menu.push_back(f);
  }
  if (!plugin.stamp) return learnFilters(host_, frontEnd_, dialogs_, menu, false);
  if (plugin.kept && fitsMenu(plugin.kept->learnt, menu, host_)) {
    // The same contents under a new status (a file copied or touched): kept under the new one.
    if (!(plugin.kept->plugin == *plugin.stamp))
      saveCatalog(plugin.cacheFile, {*programStamp_, *plugin.stamp, plugin.kept->learnt});
    return plugin.kept->learnt;
  }
  std::vector<LearntFilter> found = learnFilters(host_, frontEnd_, dialogs_, menu, true);
  saveCatalog(plugin.cacheFile, {*programStamp_, *plugin.stamp, found});
  return found;
}

const Catalog& Session::catalog() {
  if (catalog_) return *catalog_;
  std::vector<LearntFilter> learnt;
  for (const LoadedPlugin& plugin : plugins_) {
    std::vector<LearntFilter> found = this->learnt(plugin);
    std::move(found.begin(), found.end(), std::back_inserter(learnt));
  }
  return catalog_.emplace(host_, std::move(learnt));
}

const FilterEntry& Session::filter(std::string_view name) {
  const FilterEntry& found = catalog().find(name);
  catalog_->describe(found, host_, frontEnd_, dialogs_);
  return found;
}

const Catalog& Session::describedCatalog() {
  for (const FilterEntry& f : catalog().filters()) catalog_->describe(f, host_, frontEnd_, dialogs_);
  return *catalog_;
}

template <typename Play>
PlayOutcome Session::counted(Play play) {
  frontEnd_.clearAlerts();
  PlayOutcome outcome;
  outcome.result = play();
  outcome.alerts = frontEnd_.alerts();
  frontEnd_.clearAlerts();
  return outcome;
}

PlayOutcome Session::play(const actions::RecordedEvent& event) {
  return counted([&] { return host_.playEvent(event, false); });
}

PlayOutcome Session::play(const actions::ActionSet& set) {
  return counted([&] { return host_.playActionSet(set, false); });
}

PlayOutcome Session::playWithDialogs(const actions::ActionSet& set, dialogs::EventSource& user,
                                     const host::Host::EventPlayed& played) {
  DriverScope driver(dialogs_, user);
  return counted([&] { return host_.playActionSet(set, true, played); });
}

PlayOutcome Session::runFromMenu(HostFilter filter, dialogs::EventSource& user) {
  DriverScope driver(dialogs_, user);
  Recording recording(host_.actions(), "menu");
  PlayOutcome outcome = counted([&] { return host_.runFilter(filter); });
  outcome.recorded = recording.stop();
  return outcome;
}

}  // namespace tarquel::cli
