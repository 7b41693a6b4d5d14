// What the loader's tests need to know of this system's plug-in files: ELF shared objects on
// POSIX (plugin_format_posix.cpp), DLLs on Windows (plugin_format_windows.cpp).
#pragma once

#include <cstddef>
#include <vector>

namespace tarquel::testing {

struct PluginFormat {
  const char* notAModule;    // the fault of a file that is no module of this system at all
  const char* noResources;   // the fault of a module without a resource section
  // Breaks a copy of a plug-in so that its resources still read but the system refuses to
  // load it.
  void (*makeUnloadable)(std::vector<std::byte>& bytes);
};

const PluginFormat& pluginFormat();

}  // namespace tarquel::testing
