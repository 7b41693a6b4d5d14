/*
 * Picks the cache folder from the environment and checks it with direct POSIX calls.
 * defaultCacheFolder only builds a path; usablePrivateFolder creates that folder and judges it, so
 * it has to run before files inside are used.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "apps/common/cache_files.h"

namespace tarquel::cli {

std::optional<std::filesystem::path> absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

namespace {
int64_t nanoseconds(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }
}  // namespace

std::optional<std::filesystem::path> defaultCacheFolder() {
  if (const auto base = absoluteVariable("XDG_CACHE_HOME")) return *base / "tarquel";
  if (const auto home = absoluteVariable("HOME")) return *home / ".cache" / "tarquel";
  return std::nullopt;
}

bool usablePrivateFolder(const std::filesystem::path& folder) {
  // Each missing folder on the way is made for the user alone, as the cache base should be.
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    // EEXIST covers the folders already there; a plain file in the way fails at the next mkdir or
    // at S_ISDIR.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat status {};
  // lstat describes a link itself, so a link to a suitable folder is refused.
  if (::lstat(folder.c_str(), &status) != 0) return false;
  // The mode must match exactly: an existing 0755 folder is refused, not tightened.
  return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700;
}

void makeOwnerOnly(const std::filesystem::path& file) { static_cast<void>(::chmod(file.c_str(), 0600)); }

std::optional<FileStamp> statusOf(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(status.st_size), nanoseconds(status.st_mtim), nanoseconds(status.st_ctim),
                   static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), 0};
}

bool statusShowsEveryChange() { return true; }

}  // namespace tarquel::cli
