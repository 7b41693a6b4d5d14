/*
 * Hands a path back unchanged, so names differing in case stay distinct.
 */
#include "apps/tarquel/job.h"

namespace tarquel::cli {

std::filesystem::path fileKey(const std::filesystem::path& path) { return path; }

}  // namespace tarquel::cli
