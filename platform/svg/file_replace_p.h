// What writing a file safely needs of the system, one file per system: POSIX calls
// (file_replace_posix.cpp) and Windows calls on UTF-16 paths (file_replace_windows.cpp), with
// the names of our temporary files and the removal of those a run left behind
// (temporary_files.cpp). Every failure throws SvgError "<target>: cannot be written: <step>:
// <reason>".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarquel::svg::system {

enum class Target {
  missing,      // nothing there yet: a new file is made
  folder,       // refused
  regularFile,  // replaced whole by a renamed temporary file
  writtenInto,  // a FIFO, a device (/dev/null, NUL), a terminal, a name of an open stream
                // (/dev/stdout): never replaced, its data written into it
};

// The file that writing path would change: path itself, or where the symbolic link it names
// leads, through every link on the way. A link is followed only when the user running us or
// the superuser owns it and no one else may write the folder that holds it, since whoever may
// change the link chooses the file written; otherwise SvgError names the link and why. A
// name of an open stream (/dev/fd/N, /proc/self/fd/N) ends the walk: it is the caller's own.
// On Windows, path: a rename there replaces a link itself, never the file it leads to.
std::filesystem::path followLinks(const std::filesystem::path& path);

// What is at path, which followLinks has given.
Target classify(const std::filesystem::path& path);

// A temporary file holding an output in full, not yet in its target's place. Destroyed
// unplaced, it is removed.
struct Temporary;
struct TemporaryDeleter {
  void operator()(Temporary* temporary) const noexcept;
};
using TemporaryFile = std::unique_ptr<Temporary, TemporaryDeleter>;

// A new file in target's folder holding data, flushed to the disk, made exclusively so that no
// other file is ever overwritten. On POSIX it is readable by the user alone (0600) until the
// data is in, and only then takes an existing target's mode and owner, or a new file's mode;
// on Windows it takes the folder's access rights and an existing target's attributes. Our
// temporary files that killed runs left in the folder are removed first
// (removeAbandonedTemporaries). On Linux the file has no name until replace, where the file
// system allows it, so that a run killed before leaves nothing; elsewhere it is named by
// temporaryName.
TemporaryFile writeTemporary(const std::filesystem::path& target, std::string_view data);

// Appends data to target, which exists and is written into; never creates it.
void writeInto(const std::filesystem::path& target, std::string_view data);

// Puts temporary in target's place in one step, so that readers see the old file or the new,
// and makes that durable where the system can.
void replace(TemporaryFile temporary, const std::filesystem::path& target);

// The name of a new temporary file of process pid: ".tarquel-", the pid and 64 random bits in
// hex, ".tmp". It is 38 bytes whatever the target is called, so that any name a folder
// takes can be written.
std::string temporaryName(std::uint32_t pid);
// The process that a file of that name belongs to, when it is one of our temporary names.
std::optional<std::uint32_t> temporaryWriter(std::string_view name);

// Removes, once per folder in a run, the files of the folder that a run of ours left: each
// named by temporaryName and judged left (abandoned). Failures are ignored.
void removeAbandonedTemporaries(const std::filesystem::path& folder) noexcept;
// Whether file, of a temporary name of process writer, is a leftover that may go: a regular
// file of the user's own, unchanged for an hour, whose writer no longer runs here.
bool abandoned(const std::filesystem::path& file, std::uint32_t writer);

#if !defined(_WIN32)
// Whether writeTemporary starts its files unnamed where the system allows it; tests turn it
// off to reach the named files of other file systems.
void useUnnamedTemporaries(bool use);
#endif

}  // namespace tarquel::svg::system
