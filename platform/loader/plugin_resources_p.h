// What the host reads of a plug-in before it loads it.
#pragma once

#include <filesystem>

#include "platform/resources/resource_set.h"

namespace tarquel::loader {

// The resources of the .rsrc section of the file, with a property list of kind 'SPEA' and
// interface version 2 (the entry name is never empty). Throws LoadError naming the file and
// the fault: unreadable, not ELF, no .rsrc, resources that do not parse, no property list, a
// wrong kind or version.
res::ResourceSet readPluginResources(const std::filesystem::path& file);

}  // namespace tarquel::loader
