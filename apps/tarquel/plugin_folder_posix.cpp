/*
 * Finds the running program through the link Linux keeps at /proc/self/exe and takes the folder
 * plugins beside it, so /opt/x/tarquel gives /opt/x/plugins.
 */
#include <system_error>

#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/session.h"

namespace tarquel::cli {

std::filesystem::path programFile() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw InputError("cannot find the program's own folder through /proc/self/exe: " + error.message());
  return self;
}

std::filesystem::path defaultPluginFolder() { return programFile().parent_path() / "plugins"; }

}  // namespace tarquel::cli
