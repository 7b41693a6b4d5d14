// A dialog manager over one resource set, for the fuzz targets that build dialogs.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/dialogs/dialog_manager.h"
#include "platform/resources/resource_set.h"
#include "platform/sdk/adm_dialog_suite.h"

namespace tarquel::fuzz {

inline constexpr HostPlugin kFuzzPlugin = 7;

class DialogHost {
 public:
  explicit DialogHost(const res::ResourceSet& resources)
      : manager_([&resources](HostPlugin plugin) { return plugin == kFuzzPlugin ? &resources : nullptr; }) {
    manager_.registerSuites([this](std::string name, int32_t, const void* suite) { suites_[name] = suite; });
    dialogs_ = static_cast<const ADMDialogSuite*>(suites_.at(kADMDialogSuite));
  }

  dialogs::DialogManager& manager() { return manager_; }

  // Runs dialog templateId modally, without procedures of a plug-in, until the event source
  // has no more to do. A template that cannot be built is an error code, never a crash.
  void run(int32_t templateId) {
    int32_t result = 0;
    (void)dialogs_->modal(kFuzzPlugin, "fuzz", templateId, 0, nullptr, nullptr, 0, &result);
  }

 private:
  dialogs::DialogManager manager_;
  std::map<std::string, const void*> suites_;
  const ADMDialogSuite* dialogs_ = nullptr;
};

}  // namespace tarquel::fuzz
