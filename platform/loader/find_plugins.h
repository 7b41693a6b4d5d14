// Finding the plug-ins of a folder without loading them.
#pragma once

#include <filesystem>
#include <vector>

namespace tarquel::loader {

// The regular files directly in dir whose resources carry a valid property list (kind 'SPEA',
// interface version 2, an entry name), sorted by file name. Other files are passed over; no
// file is loaded. Throws LoadError when dir cannot be listed.
std::vector<std::filesystem::path> findPlugins(const std::filesystem::path& dir);

}  // namespace tarquel::loader
