// Dialog scripts: any text is read as a script or refused with ScriptError; a script that is
// read is played on one of the plug-in's dialogs (chosen by the first byte, the rest being
// the script) until it ends or an action is refused, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dialogs/scripted_driver.h"
#include "platform/resources/resource_set.h"
#include "tests/fuzz/dialog_support.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The plug-in's resources as the build compiled them.
const tarquel::res::ResourceSet& pluginResources() {
  static const tarquel::res::ResourceSet resources = [] {
    std::ifstream file(TARQUEL_FUZZ_PLUGIN_RES, std::ios::binary);
    const std::vector<char> chars{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    tarquel::fuzz::require(!chars.empty(), "the plug-in's resources can be read");
    return tarquel::res::ResourceSet::parse({reinterpret_cast<const std::byte*>(chars.data()), chars.size()},
                                            TARQUEL_FUZZ_PLUGIN_RES);
  }();
  return resources;
}

constexpr int32_t kDialogs[] = {16001, 16005, 16010, 16030, 16040, 16050, 16110};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t dialog = kDialogs[data[0] % std::size(kDialogs)];
  tarquel::dialogs::ScriptedDriver script;
  try {
    script = tarquel::dialogs::ScriptedDriver::parse(tarquel::fuzz::textOf(data + 1, size - 1));
  } catch (const tarquel::dialogs::ScriptError&) {
    return 0;
  }
  tarquel::fuzz::DialogHost host(pluginResources());
  host.manager().setEventSource(&script);
  host.run(dialog);
  return 0;
}
