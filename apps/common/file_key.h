// Telling files apart by their paths.
#pragma once

#include <filesystem>

namespace tarquel::cli {

// Whether two paths name one file: the same file when both exist, else the same absolute
// path once normalised (and, where file names ignore case, the same but for case).
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// The path as the file system tells names apart: as it is on POSIX (file_key_posix.cpp); in
// upper case on Windows, whose file names ignore case (file_key_windows.cpp).
std::filesystem::path fileKey(const std::filesystem::path& path);

}  // namespace tarquel::cli
