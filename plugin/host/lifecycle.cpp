#include "plugin/host/lifecycle.h"

#include "platform/sdk/kit/adm_kit_suites.h"
#include "plugin/failure/failure.h"
#include "plugin/host/globals.h"
#include "plugin/host/registration.h"
#include "plugin/host/strings.h"
#include "plugin/host/suites.h"
#include "plugin/paths/run_memo.h"
#include "plugin/paths/worker_pool.h"

PluginGlobals* gGlobals = nullptr;

HostErr reloadPlugin(const SPBasicSuite* basic, HostMessageData* message) {
  // Taken back even when a suite is missing: the "Unload" that follows a failed "Reload"
  // hands the host this pointer again, and the record must not be lost with it.
  gGlobals = static_cast<PluginGlobals*>(message->globals);
  const HostErr error = acquireSuites(basic);
  // The dialogs' kit classes reach the dialog manager through the suites of this load.
  if (error == kNoErr) setADMKitSuites({sADMDialog(), sADMItem()});
  return error;
}

HostErr unloadPlugin(const SPBasicSuite* basic, HostMessageData* message) {
  // The host may unload the code next: no worker thread may be left running it, and nothing
  // it made kept.
  KWorkerPool::stop();
  KRunMemo::instance().release();
  message->globals = gGlobals;
  setADMKitSuites({});
  return releaseSuites(basic);
}

namespace {
void notifyStartup(HostPlugin plugin) {
  HostProcs procs{};
  if (sRuntime()->getHostProcs(&procs) != kNoErr || procs.startupNotify == nullptr) return;
  try {
    const std::string text = loadString(plugin, kMenuStrings, kStartupString, kMenuTextMax);
    procs.startupNotify(kStartupNotifyStatus, text.c_str(), procs.hostData);
  } catch (const KError&) {
    // The notice is a courtesy; start-up goes on without it.
  }
}
}  // namespace

HostErr startupPlugin(HostMessageData* message) {
  const HostPlugin plugin = message->self;
  void* block = nullptr;
  if (const HostErr error = sBlock()->allocateBlock(sizeof(PluginGlobals), &block)) return error;
  gGlobals = static_cast<PluginGlobals*>(block);
  *gGlobals = PluginGlobals{};

  std::string category;
  try {
    category = toLengthPrefixed(loadString(plugin, kMenuStrings, kCategoryString, kMenuTextMax));
  } catch (const KError& e) {
    return e.code();
  }
  struct Registration {
    int32_t titleIndex;
    const char* name;
    HostFilter PluginGlobals::*handle;
  };
  static constexpr Registration kFilters[] = {
      {3, "Tarquel simplify", &PluginGlobals::simplifyFilter},
      {4, "Tarquel crenellate", &PluginGlobals::crenellateFilter},
      {5, "Tarquel roulette", &PluginGlobals::rouletteFilter},
      {6, "Tarquel smooth", &PluginGlobals::smoothFilter},
      {2, "Tarquel straighten", &PluginGlobals::straightenFilter},
      {8, "Tarquel polar noise", &PluginGlobals::roughenFilter},
      {7, "Tarquel reverse path", &PluginGlobals::reversePathFilter},
  };
  for (const Registration& r : kFilters) {
    if (const HostErr error = registerFilter(plugin, r.titleIndex, r.name, category, gGlobals->*r.handle))
      return error;
  }
  if (sActionManager() != nullptr) {
    try {
      registerActions(plugin);
    } catch (const KError& e) {
      return e.code();
    }
  }
  notifyStartup(plugin);
  return kNoErr;
}

HostErr shutdownPlugin(HostMessageData* message) {
  KWorkerPool::stop();
  KRunMemo::instance().release();
  sBlock()->disposeBlock(gGlobals);
  gGlobals = nullptr;
  message->globals = nullptr;
  return kNoErr;
}

HostErr aboutPlugin(HostMessageData* message) {
  const HostPlugin plugin = message->self;
  try {
    const std::string name = loadString(plugin, kMenuStrings, kAboutNameString, kMenuTextMax);
    const std::string text = loadString(plugin, kMenuStrings, kAboutTextString, kMenuTextMax);
    sADMBasic()->aboutBox(plugin, name.c_str(), text.c_str());
  } catch (const KError&) {
    // The about box never fails the message.
  }
  return kNoErr;
}
