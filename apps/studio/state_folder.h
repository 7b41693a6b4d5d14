// Where the studio keeps what must outlive it (a drawing's unsaved changes, the address of the
// studio showing it), a folder for the user alone, one file per system: on POSIX
// $XDG_STATE_HOME/tarquel, or $HOME/.local/state/tarquel when XDG_STATE_HOME is unset or not an
// absolute path (state_folder_posix.cpp); on Windows %LOCALAPPDATA%\tarquel\state
// (state_folder_windows.cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarquel::studio {

// The folder, made when missing (mode 0700); nullopt when the environment names no such place
// or it is not the user's alone (cli::usablePrivateFolder): nothing is kept then.
std::optional<std::filesystem::path> stateFolder();
// Where stateFolder looks, for a message: "$XDG_STATE_HOME/tarquel or ~/.local/state/tarquel".
std::string stateFolderText();

// The name a drawing's files take there: the stem of its file name (its letters, digits, '-',
// '_' and '.', at most 40 bytes of them), a dash and 16 hexadecimal digits of a hash of its
// absolute path, so that two drawings of one name in two folders keep apart.
std::string drawingKey(const std::filesystem::path& absoluteFile);

}  // namespace tarquel::studio
