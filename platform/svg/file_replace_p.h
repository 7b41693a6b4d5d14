// What writing a file safely needs of the system, one file per system: POSIX calls
// (file_replace_posix.cpp) and Windows calls on UTF-16 paths (file_replace_windows.cpp).
// Every failure throws SvgError "<target>: cannot be written: <step>: <reason>".
#pragma once

#include <filesystem>
#include <string_view>

namespace tarquel::svg::system {

enum class Target {
  missing,      // nothing there yet: a new file is made
  folder,       // refused
  regularFile,  // replaced whole by a renamed temporary file
  writtenInto,  // a FIFO, a device (/dev/null, NUL), a terminal, a name of an open stream
                // (/dev/stdout): never replaced, its data written into it
};

// What is at path, following symbolic links.
Target classify(const std::filesystem::path& path);

// A new file next to target under a fresh name, created exclusively so that no other file is
// ever overwritten, holding data, flushed to the disk and closed; an existing target's
// permissions (a POSIX mode, Windows attributes) are given to it. Returns its path.
std::filesystem::path writeTemporary(const std::filesystem::path& target, std::string_view data);

// Removes a temporary file that was not renamed; failures are ignored (it is a leftover).
void removeTemporary(const std::filesystem::path& temporary) noexcept;

// Appends data to target, which exists and is written into; never creates it.
void writeInto(const std::filesystem::path& target, std::string_view data);

// Renames temporary over target in one step, so that readers see the old file or the new,
// and makes the rename durable where the system can.
void replace(const std::filesystem::path& temporary, const std::filesystem::path& target);

}  // namespace tarquel::svg::system
