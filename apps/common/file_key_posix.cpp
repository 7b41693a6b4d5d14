/*
 * Returns paths unchanged, so names differing in case stay apart.
 */
#include "apps/common/file_key.h"

namespace tarquel::cli {

std::filesystem::path fileKey(const std::filesystem::path& path) { return path; }

}  // namespace tarquel::cli
