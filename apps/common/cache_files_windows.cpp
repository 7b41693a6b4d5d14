/*
 * Builds the cache folder from one environment variable and reads file details through
 * std::filesystem.
 */
#include <cstdlib>
#include <system_error>

#include "apps/common/cache_files.h"

namespace tarquel::cli {

std::optional<std::filesystem::path> defaultCacheFolder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return std::nullopt;
  std::filesystem::path base(local);
  if (!base.is_absolute()) return std::nullopt;
  return base / L"tarquel";
}

bool usablePrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The type found here decides, whatever create_directories reported: an existing folder passes,
  // a missing one does not.
  return std::filesystem::is_directory(std::filesystem::symlink_status(folder, error));
}

void makeOwnerOnly(const std::filesystem::path&) {}

std::optional<FileStamp> statusOf(const std::filesystem::path& file) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto modified = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  // With the last four fields 0, sameStatus comes down to size and modification time, counted in
  // the clock's own ticks.
  return FileStamp{size, static_cast<int64_t>(modified.time_since_epoch().count()), 0, 0, 0, 0};
}

bool statusShowsEveryChange() { return false; }

}  // namespace tarquel::cli
