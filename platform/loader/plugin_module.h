// PluginModule: one plug-in file, its resources read once, its shared object loaded and
// unloaded as the host decides. The host's life-cycle messages are built on top of this.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/resources/resource_set.h"
#include "platform/sdk/messages.h"

namespace tarquel::loader {

class PluginModule {
 public:
  // Reads the file's resources, checks its property list (kind 'SPEA', interface version 2,
  // an entry name), loads the shared object (RTLD_NOW | RTLD_LOCAL) and finds the entry by the
  // name the property list gives. Throws LoadError naming the file and the fault.
  static std::unique_ptr<PluginModule> open(const std::filesystem::path& file);

  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;
  ~PluginModule();  // unloads

  // Calls the entry, loading the object first when it is unloaded, and returns its result.
  // Throws LoadError when the object has to be loaded and cannot be.
  HostErr call(const char* caller, const char* selector, void* message);
  // Loads the object and finds the entry again; does nothing while it is loaded. Throws
  // LoadError when the object cannot be loaded or lacks the entry. The object's static data
  // start afresh unless another module of the same file keeps it loaded.
  void load();
  // Unloads the object; does nothing while it is unloaded. The resources stay readable.
  void unload();
  bool isLoaded() const { return entry_ != nullptr; }

  const res::ResourceSet& resources() const { return resources_; }
  // The path as given to open.
  const std::filesystem::path& path() const { return path_; }

 private:
  struct Closer {
    void operator()(void* handle) const;
  };

  PluginModule(std::filesystem::path path, res::ResourceSet resources);

  std::filesystem::path path_;
  res::ResourceSet resources_;
  std::unique_ptr<void, Closer> handle_;
  PluginMainProc entry_ = nullptr;
};

}  // namespace tarquel::loader
