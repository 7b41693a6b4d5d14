#include "platform/loader/find_plugins.h"

#include <algorithm>
#include <system_error>

#include "platform/loader/load_error.h"
#include "platform/loader/plugin_resources_p.h"

namespace tarquel::loader {

std::vector<std::filesystem::path> findPlugins(const std::filesystem::path& dir) {
  const auto cannotList = [&](const std::error_code& error) {
    return LoadError("plug-in folder " + dir.string() + ": cannot be listed: " + error.message());
  };
  std::error_code error;
  std::vector<std::filesystem::path> plugins;
  for (std::filesystem::directory_iterator it(dir, error), end; it != end; it.increment(error)) {
    if (error) throw cannotList(error);
    std::error_code statusError;
    if (!it->is_regular_file(statusError)) continue;
    try {
      readPluginResources(it->path());
      plugins.push_back(it->path());
    } catch (const LoadError&) {
      // Not a plug-in: passed over, like any other file of the folder.
    }
  }
  if (error) throw cannotList(error);
  std::sort(plugins.begin(), plugins.end(),
            [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
  return plugins;
}

}  // namespace tarquel::loader
