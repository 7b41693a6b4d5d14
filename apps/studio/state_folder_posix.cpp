#include <cstdlib>

#include "apps/studio/state_folder.h"
#include "apps/tarquel/cache_files.h"

namespace tarquel::studio {
namespace {

std::optional<std::filesystem::path> absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> stateFolder() {
  std::optional<std::filesystem::path> folder;
  if (const auto base = absoluteVariable("XDG_STATE_HOME")) {
    folder = *base / "tarquel";
  } else if (const auto home = absoluteVariable("HOME")) {
    folder = *home / ".local" / "state" / "tarquel";
  }
  if (!folder || !cli::usablePrivateFolder(*folder)) return std::nullopt;
  return folder;
}

std::string stateFolderText() { return "$XDG_STATE_HOME/tarquel or ~/.local/state/tarquel"; }

}  // namespace tarquel::studio
