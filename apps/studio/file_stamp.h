// What the studio knows of its drawing's file as it last read or wrote it, so that a save
// notices when another program has changed the file since and asks before writing over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarquel::studio {

// A file's contents as their size and a hash of their bytes (64-bit FNV-1a, the same from run to
// run, so that a recovery can name the contents it was made on). The modification time is left
// out: it changes when a file is touched and nothing is lost, and it ticks too coarsely to tell
// two writes close together apart, which the hash does.
struct FileStamp {
  uintmax_t size = 0;
  uint64_t hash = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(std::string_view contents);

// The whole file. Throws std::runtime_error naming it and the fault.
std::string readWhole(const std::filesystem::path& file);

// Whether file no longer holds the contents of stamp: it has other bytes, or cannot be read.
// A file that is gone holds nothing to lose, and has not changed in this sense.
bool changedSince(const std::filesystem::path& file, const FileStamp& stamp);

}  // namespace tarquel::studio
