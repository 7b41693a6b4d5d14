/*
 * Picks the state folder under LOCALAPPDATA and returns it only when usablePrivateFolder accepts
 * it.
 */
#include <cstdlib>

#include "apps/common/cache_files.h"
#include "apps/studio/state_folder.h"

namespace tarquel::studio {

std::optional<std::filesystem::path> stateFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return std::nullopt;
  const std::filesystem::path base(local);
  // A relative base would make the folder depend on the directory the studio runs in.
  if (!base.is_absolute()) return std::nullopt;
  const std::filesystem::path folder = base / L"tarquel" / L"state";
  if (!cli::usablePrivateFolder(folder)) return std::nullopt;
  return folder;
}

std::string stateFolderText() { return "%LOCALAPPDATA%\\tarquel\\state"; }

}  // namespace tarquel::studio
