// Reading the resources of a Windows DLL or program from its own resource section: how the
// host finds a plug-in's resources on Windows without loading it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "platform/resources/resource_set.h"

namespace tarquel::res {

// The resources of the bytes of a PE file, 32- or 64-bit, found through the resource entry of
// its data directories: the three levels of the resource directory (type, name, language),
// each leaf's data located through the section table. sourceName names the bytes in errors.
// Throws ResourceError naming the source and the fault for bytes that are not a PE file, for a
// resource directory that is missing, lies outside the file's sections, is cut short, reaches
// a directory twice or nests in any other way than type, name, language, for data that lies
// outside the file, and as ResourceSet::parse for the resources themselves.
ResourceSet parsePeResources(std::span<const std::byte> peFileBytes, const std::string& sourceName);

// parsePeResources of the file's bytes. Throws ResourceError naming the file and the fault when
// the file cannot be read, is not a PE file ("MZ"), is too large for a plug-in (over 256 MiB),
// and as parsePeResources.
ResourceSet readPeResources(const std::filesystem::path& file);

}  // namespace tarquel::res
