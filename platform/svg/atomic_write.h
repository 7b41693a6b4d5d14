// Writing a file so that readers see either the old contents or the new, never a part.
#pragma once

#include <filesystem>
#include <string_view>

namespace tarquel::svg {

// Writes data to a new file in the folder of target, flushes it to disk and renames it over
// target. An existing target keeps its permissions; a symbolic link is written through (the
// file it points to is replaced). On any failure the temporary file is removed, target is
// left as it was, and SvgError names the file and the reason.
void writeFileAtomically(const std::filesystem::path& target, std::string_view data);

}  // namespace tarquel::svg
