/*
 * Reads a plug-in's resources and passes them on only with a property list of the expected kind
 * and interface version. PluginModule relies on this when it dereferences pipl() without a check.
 */
#include <string>

#include "platform/loader/load_error.h"
#include "platform/loader/plugin_resources_p.h"
#include "platform/loader/system_module_p.h"
#include "platform/resources/resource_error.h"

namespace tarquel::loader {

res::ResourceSet readPluginResources(const std::filesystem::path& file) {
  const std::string name = file.string();
  res::ResourceSet resources = [&] {
    try {
      return readModuleResources(file);
    } catch (const res::ResourceError& e) {
      // Callers such as findPlugins catch only LoadError, so the reader's error is converted. Its
      // message already names the file, and only the prefix is added.
      throw LoadError("plug-in " + std::string(e.what()));
    }
  }();
  const res::Pipl* pipl = resources.pipl();
  if (!pipl) throw LoadError("plug-in " + name + ": no property list (PIPL) in its resources");
  if (pipl->kind != res::kPluginKindSPEA) {
    throw LoadError("plug-in " + name + ": the property list gives the kind '" +
                    res::describeFourCharCode(pipl->kind) + "', not 'SPEA'");
  }
  if (pipl->interfaceVersion != res::kPluginInterfaceVersion) {
    throw LoadError("plug-in " + name + ": the property list gives the interface version " +
                    std::to_string(pipl->interfaceVersion) + ", not " +
                    std::to_string(res::kPluginInterfaceVersion));
  }
  return resources;
}

}  // namespace tarquel::loader
