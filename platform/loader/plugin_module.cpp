/*
 * Ties a plug-in's library handle to the entry address found in it. Opening reads and checks the
 * resources first, so a file with an unfit property list is never loaded. A call after an unload
 * loads the library again, using the path and entry name kept from the opening.
 */
#include "platform/loader/plugin_module.h"

#include <string>

#include "platform/loader/load_error.h"
#include "platform/loader/plugin_resources_p.h"
#include "platform/loader/system_module_p.h"

namespace tarquel::loader {

void PluginModule::Closer::operator()(void* handle) const { closeLibrary(handle); }

PluginModule::PluginModule(std::filesystem::path path, res::ResourceSet resources)
    : path_(std::move(path)), resources_(std::move(resources)) {}

PluginModule::~PluginModule() = default;

std::unique_ptr<PluginModule> PluginModule::open(const std::filesystem::path& file) {
  std::unique_ptr<PluginModule> module(new PluginModule(file, readPluginResources(file)));
  module->load();
  return module;
}

void PluginModule::load() {
  if (isLoaded()) return;
  std::string why;
  // Held locally until the entry is found: if that fails, the throw closes the library and the
  // module stays unloaded.
  std::unique_ptr<void, Closer> handle(openLibrary(path_, why));
  if (!handle) throw LoadError("plug-in " + path_.string() + ": cannot be loaded: " + why);
  const std::string& entryName = resources_.pipl()->entryName;
  void* symbol = findEntry(handle.get(), entryName.c_str());
  if (!symbol) {
    throw LoadError("plug-in " + path_.string() + ": no entry point " + entryName +
                    " (named by the property list)");
  }
  handle_ = std::move(handle);
  entry_ = reinterpret_cast<PluginMainProc>(symbol);
}

void PluginModule::unload() {
  // The address is useless once the library is closed, and isLoaded() goes by it.
  entry_ = nullptr;
  handle_.reset();
}

HostErr PluginModule::call(const char* caller, const char* selector, void* message) {
  load();
  return entry_(caller, selector, message);
}

}  // namespace tarquel::loader
