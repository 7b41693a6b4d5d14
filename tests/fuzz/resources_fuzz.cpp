// Resource files: any bytes are read as a .res file, or as a PE file (a Windows plug-in) when
// they start with "MZ", or refused with ResourceError, never a crash; what is read answers
// every query, and its dialogs are built and closed again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/resources/pe_resources.h"
#include "platform/resources/resource_error.h"
#include "platform/resources/resource_set.h"
#include "tests/fuzz/dialog_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarquel::res;
  try {
    const std::span<const std::byte> bytes{reinterpret_cast<const std::byte*>(data), size};
    const bool pe = size >= 2 && data[0] == 'M' && data[1] == 'Z';
    const ResourceSet set = pe ? parsePeResources(bytes, "fuzz.dll") : ResourceSet::parse(bytes, "fuzz.res");
    // The plug-in's own numbers, and the edges of the ranges.
    for (uint32_t id : {0u, 1u, 16000u, 16001u, 16005u, 16010u, 16050u, 16110u, 17000u, 30000u, 65535u, 0xffffffffu}) {
      (void)set.string(id);
      (void)set.dialog(static_cast<uint16_t>(id));
      (void)set.menu(static_cast<uint16_t>(id));
    }
    (void)set.pipl();
    // Without an event source every dialog closes as soon as it is built.
    tarquel::fuzz::DialogHost host(set);
    for (uint16_t id : {1, 100, 16001, 16005, 16010, 16030, 16040, 16050, 16110}) {
      if (set.dialog(id)) host.run(id);
    }
  } catch (const ResourceError&) {
  }
  return 0;
}
