// What the tool's cache needs of the system (cache_files_*.cpp): the folder where it keeps
// what it learnt of the plug-ins, private to the user, and what the file system says of a
// file. The cache's files can be removed at any time: they are learnt again.
#pragma once

#include <filesystem>
#include <optional>

#include "apps/common/file_stamp.h"

namespace tarquel::cli {

// $XDG_CACHE_HOME/tarquel, or $HOME/.cache/tarquel when XDG_CACHE_HOME is unset or not an
// absolute path; %LOCALAPPDATA%\tarquel on Windows. nullopt when the environment names no
// such place.
std::optional<std::filesystem::path> defaultCacheFolder();

// POSIX: the value of the environment variable name when it is an absolute path (as XDG_CACHE_HOME,
// XDG_STATE_HOME and HOME must be to be used); nullopt when it is unset, empty or relative.
std::optional<std::filesystem::path> absoluteVariable(const char* name);

// Makes the folder when it is missing (with the folders above it, as POSIX mode 0700) and
// tells whether it is a place only this user reaches: on POSIX a real folder (no symbolic
// link) owned by the user with no permission for anyone else (0700); on Windows a folder
// (under the user's own profile, whose access list keeps others out). Nothing in a folder
// that fails this is read or written.
bool usablePrivateFolder(const std::filesystem::path& folder);

// Gives a file of that folder its owner's permissions only (POSIX mode 0600); nothing on
// Windows, where the folder's access list covers it. Failures are ignored: the folder keeps
// the file private anyway.
void makeOwnerOnly(const std::filesystem::path& file);

// What the file system says of the file (following links), without reading it: the stamp
// without its hash. nullopt when it cannot be had.
std::optional<FileStamp> statusOf(const std::filesystem::path& file);

// Whether a file whose status is the same as before has the same contents: on POSIX, where
// every write or replacement moves the status change time (or the inode), which no one can
// set back; not on Windows, whose times can be set back by hand.
bool statusShowsEveryChange();

}  // namespace tarquel::cli
