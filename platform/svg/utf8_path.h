// File names as the program keeps them: UTF-8 text on every system. A std::filesystem::path
// made from a narrow string takes it in the system's narrow encoding, which on Windows is the
// ANSI code page (a name outside it turns into '?'); one made from UTF-8 (char8_t) text is the
// same UTF-8 on POSIX and its UTF-16 form on Windows, through which every file is opened.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarquel::svg {

// The path named by UTF-8 text. Throws std::filesystem::filesystem_error on Windows for text
// that is not UTF-8; on POSIX the bytes are the name as they are.
inline std::filesystem::path utf8Path(std::string_view name) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

// The path's name as UTF-8 text (on POSIX its bytes as they are).
inline std::string utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

}  // namespace tarquel::svg
