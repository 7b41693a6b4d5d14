/*
 * Picks the state folder from the environment and returns it only when usablePrivateFolder accepts
 * it.
 */
#include "apps/common/cache_files.h"
#include "apps/studio/state_folder.h"

namespace tarquel::studio {

std::optional<std::filesystem::path> stateFolder() {
  std::optional<std::filesystem::path> folder;
  if (const auto base = cli::absoluteVariable("XDG_STATE_HOME")) {
    folder = *base / "tarquel";
  } else if (const auto home = cli::absoluteVariable("HOME")) {
    folder = *home / ".local" / "state" / "tarquel";
  }
  // A refused folder under XDG_STATE_HOME is not retried under HOME, which counts only when the
  // first variable gives no path.
  if (!folder || !cli::usablePrivateFolder(*folder)) return std::nullopt;
  return folder;
}

std::string stateFolderText() { return "$XDG_STATE_HOME/tarquel or ~/.local/state/tarquel"; }

}  // namespace tarquel::studio
