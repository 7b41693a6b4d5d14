// Writing what a command made: a file replaced as a whole or not at all, or standard output.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string_view>

namespace tarquel::cli {

// Writes text to file through a temporary file renamed over it. Throws InputError naming the
// file and the fault, the file left as it was.
void writeTextFile(const std::filesystem::path& file, std::string_view text);

// Writes text to out and flushes it. Throws InputError when out fails.
void writeToStream(std::ostream& out, std::string_view text);

}  // namespace tarquel::cli
