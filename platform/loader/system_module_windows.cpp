#include <windows.h>

#include <system_error>

#include "platform/loader/system_module_p.h"
#include "platform/resources/pe_resources.h"

namespace tarquel::loader {
namespace {

// The system's message for an error code, with the code.
std::string describe(DWORD error) {
  return std::system_category().message(static_cast<int>(error)) + " (error " + std::to_string(error) + ")";
}

}  // namespace

void* openLibrary(const std::filesystem::path& file, std::string& why) {
  // An absolute path (the path is UTF-16 already), so that no search order applies to the
  // plug-in itself, and the plug-in's folder first for the DLLs it needs. No message box asks
  // the user about a DLL that cannot be found: the reason goes to why.
  const std::filesystem::path absolute = std::filesystem::absolute(file);
  DWORD previousMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
  HMODULE library = LoadLibraryExW(absolute.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD error = GetLastError();
  SetThreadErrorMode(previousMode, nullptr);
  if (!library) why = describe(error);
  return reinterpret_cast<void*>(library);
}

void* findEntry(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

res::ResourceSet readModuleResources(const std::filesystem::path& file) {
  return res::readPeResources(file);
}

}  // namespace tarquel::loader
