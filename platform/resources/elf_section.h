// Reading one section of an ELF file: how the host finds a plug-in's resources without
// loading it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

namespace tarquel::res {

// The bytes of the section named sectionName of a little-endian ELF file, 32- or 64-bit.
// Throws ResourceError naming the file and the fault when the file cannot be read, is not a
// little-endian ELF file, has a section table or a name table that does not fit in the file,
// has no section of that name, or when the section's bytes lie outside the file (a section
// without bytes in the file, SHT_NOBITS, counts as missing).
std::vector<std::byte> readElfSection(const std::filesystem::path& file,
                                      std::string_view sectionName);

}  // namespace tarquel::res
