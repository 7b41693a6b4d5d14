#include <dlfcn.h>

#include "platform/loader/system_module_p.h"
#include "platform/resources/elf_section.h"

namespace tarquel::loader {

void* openLibrary(const std::filesystem::path& file, std::string& why) {
  // An absolute path, so that dlopen never searches the library path for a bare file name.
  const std::string absolute = std::filesystem::absolute(file).string();
  void* library = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    why = reason ? reason : "unknown";
  }
  return library;
}

void* findEntry(void* library, const char* name) {
  dlerror();
  return dlsym(library, name);
}

void closeLibrary(void* library) { dlclose(library); }

res::ResourceSet readModuleResources(const std::filesystem::path& file) {
  return res::ResourceSet::parse(res::readElfSection(file, ".rsrc"), file.string() + " (.rsrc)");
}

}  // namespace tarquel::loader
