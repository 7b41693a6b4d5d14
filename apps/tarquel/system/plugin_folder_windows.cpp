/*
 * Finds the plug-in folder beside the running program and words the hint that names it.
 */
#include <windows.h>

#include <string>

#include "apps/common/errors.h"
#include "apps/tarquel/jobs/session.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

std::filesystem::path programFile() {
  // The program's path in UTF-16, whatever its length: the buffer grows until the name fits.
  std::wstring self(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) {
      throw InputError("cannot find the program's own folder: GetModuleFileNameW failed with error " +
                       std::to_string(GetLastError()));
    }
    // A path that does not fit is cut and the buffer's size returned, so only a smaller length is
    // a whole path: 260 from a buffer of 260 means another try with 520.
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  return std::filesystem::path(self);
}

std::filesystem::path defaultPluginFolder() { return programFile().parent_path() / "plugins"; }

std::string pluginFolderHint() {
  std::string folder = "the folder 'plugins' next to tarquel.exe";
  // programFile may throw InputError; caught here, it costs the hint only the folder's full path.
  try {
    folder += " (" + svg::utf8Name(defaultPluginFolder()) + ")";
  } catch (const InputError&) {
    // Named without its place.
  }
  return "(tarquel.exe loads the plug-ins, such as Tarquel.aip, of " + folder +
         "; put them there, or give their folder with --plugins DIR)";
}

}  // namespace tarquel::cli
