// The system's own plug-in modules: where their resources are and how they are loaded. ELF
// shared objects through dlopen on POSIX (system_module_posix.cpp), DLLs through LoadLibraryExW
// on Windows (system_module_windows.cpp).
#pragma once

#include <filesystem>
#include <string>

#include "platform/resources/resource_set.h"

namespace tarquel::loader {

// Loads the library at file with every reference resolved now and its symbols kept to itself.
// Returns its handle, or null with the system's reason in why.
void* openLibrary(const std::filesystem::path& file, std::string& why);
// The address of the exported entry of that name, or null.
void* findEntry(void* library, const char* name);
// Unloads a library that openLibrary returned.
void closeLibrary(void* library);

// The resources of a plug-in file as this system's plug-ins carry them: the section .rsrc of
// an ELF object, the resource section of a Windows DLL. Throws ResourceError naming the file
// and the fault.
res::ResourceSet readModuleResources(const std::filesystem::path& file);

}  // namespace tarquel::loader
