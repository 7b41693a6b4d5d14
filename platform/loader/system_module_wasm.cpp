// The browser build's plug-in modules. WebAssembly has no shared objects to load: the one
// plug-in is linked into the program, and its file in the program's file system holds the
// plug-in's resources as the resource compiler wrote them (a .res file, which the program
// carries). Loading a plug-in file gives the linked-in code; its entry is PluginMain.
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/loader/system_module_p.h"
#include "platform/resources/resource_error.h"
#include "platform/sdk/messages.h"

extern "C" HostErr PluginMain(const char* caller, const char* selector, void* message);

namespace tarquel::loader {
namespace {
// Far more than a plug-in's resources take (tens of kilobytes): a larger file is refused
// before it is read.
constexpr uintmax_t kMostResourceBytes = 16 * 1024 * 1024;

// Stands for the linked-in code, which is never unloaded.
char linkedCode;
}  // namespace

void* openLibrary(const std::filesystem::path&, std::string&) { return &linkedCode; }

void* findEntry(void* library, const char* name) {
  if (library != &linkedCode || std::strcmp(name, "PluginMain") != 0) return nullptr;
  return reinterpret_cast<void*>(&PluginMain);
}

void closeLibrary(void*) {}

res::ResourceSet readModuleResources(const std::filesystem::path& file) {
  const auto fail = [&](const std::string& fault) { return res::ResourceError(file.string() + ": " + fault); };
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error) throw fail("cannot be read: " + error.message());
  if (size > kMostResourceBytes) throw fail("holds more than a plug-in's resources (" + std::to_string(size) + " bytes)");
  std::vector<std::byte> bytes(static_cast<size_t>(size));
  std::ifstream in(file, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) throw fail("cannot be read");
  return res::ResourceSet::parse(bytes, file.string() + " (.res)");
}

}  // namespace tarquel::loader
