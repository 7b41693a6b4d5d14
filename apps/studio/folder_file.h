// The files the studio writes besides the drawing (Save As, saved action sets) are named by
// the person in the page, and stay in the drawing's folder.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarquel::studio {

// A name that the studio refuses; the message says why.
class NameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The file name in folder: name with extension (".svg") added when it has none of its own.
// Throws NameError for an empty name, one longer than 255 bytes, one holding a '/', a '\\', a
// control character or a NUL, "." and "..", a name with another extension than extension,
// and a name that exists in the folder as a symbolic link or as something other than a
// regular file, since writing it would leave the folder or destroy what is there; and what
// systemRefusal refuses.
std::filesystem::path fileInFolder(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view extension);

// Why the system's files cannot take name as the name of a plain file of a folder, or an
// empty string: nothing more on POSIX (folder_file_posix.cpp); on Windows a character that
// names a file's stream (':') or that Windows refuses in names, a name ending in a dot or a
// blank, which Windows drops, and the names of devices (CON, NUL, COM1, ...), whatever their
// extension (folder_file_windows.cpp).
std::string systemRefusal(std::string_view name);

}  // namespace tarquel::studio
