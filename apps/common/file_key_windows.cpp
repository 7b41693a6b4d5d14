#include <windows.h>

#include <string>

#include "apps/common/file_key.h"

namespace tarquel::cli {

std::filesystem::path fileKey(const std::filesystem::path& path) {
  // Upper case as the file system folds names: by the invariant rules, not the user's language.
  const std::wstring& name = path.native();
  if (name.empty()) return path;
  std::wstring upper(name.size(), L'\0');
  const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.data(), static_cast<int>(name.size()),
                                 upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (size <= 0) return path;
  upper.resize(static_cast<size_t>(size));
  return std::filesystem::path(upper);
}

}  // namespace tarquel::cli
