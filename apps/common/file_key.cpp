/*
 * Asks the file system whether two paths are one file, and compares normalised names only when
 * that cannot settle it.
 */
#include "apps/common/file_key.h"

#include <system_error>

namespace tarquel::cli {

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  // Both exist without being equivalent, so similar names must not match them.
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) return false;
  const std::filesystem::path left = std::filesystem::weakly_canonical(a, error);
  const std::filesystem::path right = std::filesystem::weakly_canonical(b, error);
  return !error && fileKey(left) == fileKey(right);
}

}  // namespace tarquel::cli
