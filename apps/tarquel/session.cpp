/*
 * Starts a host with the plug-ins of one folder, then probes, describes and runs their filters on
 * it, gathering the alerts of each run. filter and describedCatalog call catalog() before they
 * touch catalog_, since that call fills it. Probing and describing leave the document empty, so a
 * drawing has to be put there after them.
 */
#include "apps/tarquel/session.h"

#include <ostream>

#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/host_scopes.h"
#include "platform/loader/find_plugins.h"
#include "platform/loader/load_error.h"

namespace tarquel::cli {

// dialogs_ is built before host_, so its callback captures this and reaches host_ only when
// called.
Session::Session(const std::filesystem::path& pluginFolder, std::ostream& err)
    : frontEnd_(err), dialogs_([this](HostPlugin plugin) { return host_.resources(plugin); }), host_(frontEnd_) {
  // The suites are added before the loop below loads plug-ins, so they are there when those start.
  dialogs_.registerSuites([this](std::string name, int32_t version, const void* suite) {
    host_.suites().add(std::move(name), version, suite);
  });
  // Where the plug-ins are looked for and how to give others, for every way of finding none.
  const std::string hint =
      "\n(tarquel loads the plug-ins, such as Tarquel.aip, of the folder 'plugins' next to the program, in an "
      "installed tree PREFIX/bin/plugins; put them there, or give the folder with --plugins DIR)";
  std::vector<std::filesystem::path> files;
  std::vector<loader::Refusal> refused;
  try {
    files = loader::findPlugins(pluginFolder, refused);
  } catch (const loader::LoadError& e) {
    throw InputError(e.what() + hint);
  }
  for (const loader::Refusal& r : refused) err << "tarquel: warning: not a plug-in: " << r.reason << '\n';
  size_t started = 0;
  for (const std::filesystem::path& file : files) {
    // Each file has its own try, so one failure costs a warning and the rest still load.
    try {
      host_.loadPlugin(file);
      ++started;
    } catch (const loader::LoadError& e) {
      err << "tarquel: warning: " << e.what() << '\n';
    } catch (const host::HostError& e) {
      err << "tarquel: warning: " << e.what() << '\n';
    }
  }
  if (files.empty()) throw InputError("no plug-in found in " + pluginFolder.string() + hint);
  if (started == 0) throw InputError("no plug-in in " + pluginFolder.string() + " could be started" + hint);
  // Alerts raised while the plug-ins started belong to no run.
  frontEnd_.clearAlerts();
}

const Catalog& Session::catalog() {
  if (!catalog_) catalog_ = Catalog::probe(host_, frontEnd_, dialogs_);
  return *catalog_;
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
  // Clearing first keeps out alerts left by earlier work, including a play that threw and so
  // skipped the clearing below.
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

PlayOutcome Session::runFromMenu(HostFilter filter, dialogs::EventSource& user) {
  DriverScope driver(dialogs_, user);
  Recording recording(host_.actions(), "menu");
  PlayOutcome outcome = counted([&] { return host_.runFilter(filter); });
  // counted returns a fresh outcome, so the recorded events are added afterwards.
  outcome.recorded = recording.stop();
  return outcome;
}

}  // namespace tarquel::cli
