// PluginCode: the code and resources of one plug-in as the host drives it. ModuleCode is a
// plug-in file opened by the loader; tests may give the host code of their own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/loader/plugin_module.h"
#include "platform/resources/resource_set.h"
#include "platform/sdk/types.h"

namespace tarquel::host {

class PluginCode {
 public:
  virtual ~PluginCode() = default;
  // Calls the entry point and returns its result. Loads the code first if it is unloaded.
  virtual HostErr call(const char* caller, const char* selector, void* message) = 0;
  // Loading again starts the code's static data afresh.
  virtual void load() = 0;
  virtual void unload() = 0;
  virtual bool isLoaded() const = 0;
  virtual const res::ResourceSet& resources() const = 0;
  // Names the plug-in in messages: its file, for a plug-in file.
  virtual std::string name() const = 0;
};

class ModuleCode : public PluginCode {
 public:
  // Opens the plug-in file; throws loader::LoadError naming the file and the fault.
  explicit ModuleCode(const std::filesystem::path& file)
      : module_(loader::PluginModule::open(file)) {}

  HostErr call(const char* caller, const char* selector, void* message) override {
    return module_->call(caller, selector, message);
  }
  void load() override { module_->load(); }
  void unload() override { module_->unload(); }
  bool isLoaded() const override { return module_->isLoaded(); }
  const res::ResourceSet& resources() const override { return module_->resources(); }
  std::string name() const override { return module_->path().string(); }

 private:
  std::unique_ptr<loader::PluginModule> module_;
};

}  // namespace tarquel::host
