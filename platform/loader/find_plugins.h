// Finding the plug-ins of a folder without loading them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarquel::loader {

// A file named as a plug-in (ending in .aip) that is none, and why.
struct Refusal {
  std::filesystem::path file;
  std::string reason;  // the LoadError's message: the file and the fault
};

// The regular files directly in dir whose resources carry a valid property list (kind 'SPEA',
// interface version 2, an entry name), sorted by file name. Other files are passed over; no
// file is loaded. Throws LoadError when dir cannot be listed.
std::vector<std::filesystem::path> findPlugins(const std::filesystem::path& dir);
// As above; each file passed over whose name ends in ".aip" (any case) is added to refused,
// in the order of the folder's listing, so that a plug-in that cannot be used is named.
std::vector<std::filesystem::path> findPlugins(const std::filesystem::path& dir, std::vector<Refusal>& refused);

}  // namespace tarquel::loader
