/*
 * Finds the plug-in folder from the program's own path, which Linux gives as the link
 * /proc/self/exe.
 */
#include <system_error>

#include "apps/common/errors.h"
#include "apps/tarquel/jobs/session.h"

namespace tarquel::cli {

std::filesystem::path programFile() {
  std::error_code error;
  // The error_code form does not throw filesystem_error on a failed read, so that callers meet an
  // InputError.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw InputError("cannot find the program's own folder through /proc/self/exe: " + error.message());
  return self;
}

std::filesystem::path defaultPluginFolder() { return programFile().parent_path() / "plugins"; }

std::string pluginFolderHint() {
  return "(tarquel loads the plug-ins, such as Tarquel.aip, of the folder 'plugins' next to the program, in an "
         "installed tree PREFIX/bin/plugins; put them there, or give the folder with --plugins DIR)";
}

}  // namespace tarquel::cli
