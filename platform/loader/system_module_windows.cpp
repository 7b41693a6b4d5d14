#include <windows.h>

#include "platform/loader/system_module_p.h"
#include "platform/resources/pe_resources.h"

namespace tarquel::loader {
namespace {

// The system's message for an error code, as UTF-8 without its line break.
std::string describe(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = "error " + std::to_string(error);
  if (length > 0) {
    std::wstring wide(text, length);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ')) wide.pop_back();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), bytes, nullptr, nullptr);
    message = utf8 + " (" + message + ")";
  }
  LocalFree(text);
  return message;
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
