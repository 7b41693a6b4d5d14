/*
 * Lists a folder and keeps the files whose resources readPluginResources accepts. A plug-in is
 * thus recognised by its content, and its extension only decides whether a rejected file is
 * reported. A LoadError about one file is absorbed here, while one about the folder reaches the
 * caller.
 */
#include "platform/loader/find_plugins.h"

#include <algorithm>
#include <system_error>

#include "platform/loader/load_error.h"
#include "platform/loader/plugin_resources_p.h"

namespace tarquel::loader {

namespace {
bool namedAsPlugin(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // Folds ASCII letters only, so ".AIP" matches whatever the locale.
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension == ".aip";
}
}  // namespace

std::vector<std::filesystem::path> findPlugins(const std::filesystem::path& dir) {
  std::vector<Refusal> ignored;
  return findPlugins(dir, ignored);
}

std::vector<std::filesystem::path> findPlugins(const std::filesystem::path& dir, std::vector<Refusal>& refused) {
  const auto cannotList = [&](const std::error_code& error) {
    return LoadError("plug-in folder " + dir.string() + ": cannot be listed: " + error.message());
  };
  std::error_code error;
  std::vector<std::filesystem::path> plugins;
  for (std::filesystem::directory_iterator it(dir, error), end; it != end; it.increment(error)) {
    if (error) throw cannotList(error);
    // Kept apart from error, so a file whose status cannot be read is skipped without ending the
    // listing.
    std::error_code statusError;
    if (!it->is_regular_file(statusError)) continue;
    try {
      readPluginResources(it->path());
      plugins.push_back(it->path());
    } catch (const LoadError& e) {
      // Not a plug-in: passed over, like any other file of the folder, and named when its
      // name says it should be one.
      if (namedAsPlugin(it->path())) refused.push_back({it->path(), e.what()});
    }
  }
  // A failed open or step turns the iterator into the end iterator, so the loop simply stops; this
  // tells a failure from a complete listing.
  if (error) throw cannotList(error);
  std::sort(plugins.begin(), plugins.end(),
            [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
  return plugins;
}

}  // namespace tarquel::loader
