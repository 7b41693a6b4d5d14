// ScriptedPlugin: plug-in code living in the test program. Every message is logged as
// "caller/selector" and handed to the test's handler; loading and unloading are logged too,
// and unloading clears the code's "static" state, as unloading a shared object does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/plugin_code.h"
#include "platform/sdk/messages.h"

namespace tarquel::host::testing {

struct Script {
  std::vector<std::string> log;
  // Called for every message after it is logged; kNoErr when not set.
  std::function<HostErr(const std::string& caller, const std::string& selector, void* message)> handler;
  bool loaded = true;
  void* staticGlobals = nullptr;  // what the code would keep in a static; lost on unload
};

class ScriptedPlugin : public PluginCode {
 public:
  explicit ScriptedPlugin(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  HostErr call(const char* caller, const char* selector, void* message) override {
    if (!script_->loaded) load();
    script_->log.push_back(std::string(caller) + "/" + selector);
    return script_->handler ? script_->handler(caller, selector, message) : kNoErr;
  }
  void load() override {
    if (script_->loaded) return;
    script_->loaded = true;
    script_->log.push_back("load");
  }
  void unload() override {
    if (!script_->loaded) return;
    script_->loaded = false;
    script_->staticGlobals = nullptr;
    script_->log.push_back("unload");
  }
  bool isLoaded() const override { return script_->loaded; }
  const res::ResourceSet& resources() const override { return resources_; }
  std::string name() const override { return "scripted"; }

 private:
  std::shared_ptr<Script> script_;
  res::ResourceSet resources_;
};

}  // namespace tarquel::host::testing
