#include "tests/loader/plugin_format.h"

namespace tarquel::testing {

const PluginFormat& pluginFormat() {
  static const PluginFormat format{
      "not a PE file (no MZ header)", "no resource directory (no .rsrc)",
      // The machine field of the PE header says x86-64, which a 32-bit process cannot load.
      [](std::vector<std::byte>& b) {
        const size_t pe = std::to_integer<size_t>(b[0x3C]) | std::to_integer<size_t>(b[0x3D]) << 8;
        b[pe + 4] = std::byte{0x64};
        b[pe + 5] = std::byte{0x86};
      }};
  return format;
}

}  // namespace tarquel::testing
