#include "tests/loader/plugin_format.h"

namespace tarquel::testing {

const PluginFormat& pluginFormat() {
  static const PluginFormat format{
      "not an ELF file", "no section .rsrc",
      // e_type 1: a relocatable object, which dlopen refuses.
      [](std::vector<std::byte>& b) { b[16] = std::byte{1}; }};
  return format;
}

}  // namespace tarquel::testing
