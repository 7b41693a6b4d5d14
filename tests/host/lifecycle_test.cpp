// The life cycle of a plug-in as the host drives it: the order of messages, the header of
// every message, the globals slot across unloading, and a host that lacks a suite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/host/host.h"
#include "platform/sdk/action_manager_suite.h"
#include "platform/sdk/block_suite.h"
#include "platform/sdk/path_suite.h"
#include "tests/host/host_fixtures.h"
#include "tests/host/scripted_plugin.h"

namespace tarquel::host {
namespace {

using testing::CollectingFrontEnd;
using testing::Script;
using testing::ScriptedPlugin;

// Runs scripted plug-ins through loading, messages, unloading and shutdown, and compares the
// logged order with the expected one. LifeCyclePlugin's handler takes suites and the globals slot
// at Reload and gives them back at Unload, with Startup and Shutdown allocating and freeing the
// block in between. The tests then read its recorded headers, the script's log and the host's
// counts of suites and blocks. Failures are set up by removing a suite from the host or by
// choosing the result of Startup.
bool is(const std::string& a, const char* b) { return a == b; }

// A plug-in that behaves as the real one does at this level: "Reload" takes two suites and
// the globals slot, "Unload" gives them back, "Startup" allocates its globals, "Shutdown"
// frees them. It records every header it is sent and what "Reload" acquiring answered.
struct LifeCyclePlugin {
  LifeCyclePlugin() {
    script->handler = [this](const std::string& caller, const std::string& selector,
                             void* m) -> HostErr {
      auto* d = static_cast<HostMessageData*>(m);
      // A copy taken before the message is handled, so its globals field is what the host sent and
      // not what the handler writes afterwards.
      headers.push_back(*d);
      const SPBasicSuite* basic = d->basic;
      if (is(caller, kSPAccessCaller) && is(selector, kSPAccessReloadSelector)) {
        const void* suite = nullptr;
        actionManagerResult = basic->acquireSuite(kAIActionManagerSuite,
                                                  kAIActionManagerSuiteVersion, &suite);
        // A missing action manager is noted but does not fail Reload; the block suite below is
        // required.
        holdsActionManager = actionManagerResult == kNoErr;
        const HostErr r = basic->acquireSuite(kAIBlockSuite, kAIBlockSuiteVersion, &suite);
        if (r != kNoErr) return r;
        blocks = static_cast<const AIBlockSuite*>(suite);
        script->staticGlobals = d->globals;
        return kNoErr;
      }
      if (is(caller, kSPAccessCaller) && is(selector, kSPAccessUnloadSelector)) {
        d->globals = script->staticGlobals;
        // Releasing a suite that was not acquired is an error, so this is done just when Reload
        // got it.
        if (holdsActionManager) basic->releaseSuite(kAIActionManagerSuite, kAIActionManagerSuiteVersion);
        return basic->releaseSuite(kAIBlockSuite, kAIBlockSuiteVersion);
      }
      if (is(caller, kSPInterfaceCaller) && is(selector, kSPInterfaceStartupSelector)) {
        // Leaves before the allocation, so a failing Startup makes no block.
        if (startupResult != kNoErr) return startupResult;
        const HostErr r = blocks->allocateBlock(16, &script->staticGlobals);
        // Five bytes take in the terminator, so the text can be compared as a C string after a
        // reload.
        std::memcpy(script->staticGlobals, "kept", 5);
        return r;
      }
      if (is(caller, kSPInterfaceCaller) && is(selector, kSPInterfaceShutdownSelector)) {
        blocks->disposeBlock(script->staticGlobals);
        // Both are cleared because the Unload that follows copies staticGlobals into the slot
        // again.
        script->staticGlobals = nullptr;
        d->globals = nullptr;
      }
      return kNoErr;
    };
  }

  std::shared_ptr<Script> script = std::make_shared<Script>();
  std::vector<HostMessageData> headers;
  const AIBlockSuite* blocks = nullptr;
  HostErr actionManagerResult = kNoErr;
  bool holdsActionManager = false;
  HostErr startupResult = kNoErr;
};

TEST(PluginLifeCycle, ReloadStartupThenShutdownUnloadWithWellFormedHeaders) {
  CollectingFrontEnd front;
  LifeCyclePlugin plugin;
  {
    // The inner scope destroys the host before the log is compared, so the list also shows that
    // destruction sends nothing more after an explicit shutdown.
    Host host(front);
    const HostPlugin ref = host.addPlugin(std::make_unique<ScriptedPlugin>(plugin.script));
    EXPECT_EQ(host.suites().acquired(kAIBlockSuite), 1);
    EXPECT_EQ(host.shutdown(), kNoErr);
    for (const HostMessageData& d : plugin.headers) {
      EXPECT_EQ(d.checkValue, kHostMessageCheckValue);
      EXPECT_EQ(d.self, ref);
      EXPECT_EQ(d.basic, Host::basicSuite());
    }
    EXPECT_EQ(host.suites().acquiredTotal(), 0);
    EXPECT_EQ(host.blocks().count(), 0u);
  }
  EXPECT_EQ(plugin.script->log,
            (std::vector<std::string>{"SP Access/Reload", "SP Interface/Startup",
                                      "SP Interface/Shutdown", "SP Access/Unload", "unload"}));
}

TEST(PluginLifeCycle, UnloadingKeepsTheGlobalsSlotForTheNextReload) {
  CollectingFrontEnd front;
  LifeCyclePlugin plugin;
  Host host(front);
  const HostPlugin ref = host.addPlugin(std::make_unique<ScriptedPlugin>(plugin.script));
  void* const globals = plugin.script->staticGlobals;
  ASSERT_NE(globals, nullptr);

  EXPECT_EQ(host.unloadPlugin(ref), kNoErr);
  EXPECT_FALSE(host.isLoaded(ref));
  EXPECT_EQ(plugin.script->staticGlobals, nullptr);  // the code's statics are gone
  EXPECT_EQ(host.suites().acquiredTotal(), 0);

  EXPECT_EQ(host.about(ref), kNoErr);  // loads the code and sends "Reload" first
  EXPECT_EQ(plugin.script->staticGlobals, globals);
  EXPECT_STREQ(static_cast<const char*>(globals), "kept");
  // The last header is that of About: the slot goes with ordinary messages as well as with Reload.
  EXPECT_EQ(plugin.headers.back().globals, globals);

  const std::vector<std::string> tail(plugin.script->log.end() - 5, plugin.script->log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"SP Access/Unload", "unload", "load",
                                            "SP Access/Reload", "SP Interface/About"}));
  // Shut down while unloaded: loaded once more for "Shutdown", and the slot ends null.
  host.unloadPlugin(ref);
  EXPECT_EQ(host.shutdown(), kNoErr);
  // The last message is Unload, so a null here means that the host carried over the null written
  // by Shutdown.
  EXPECT_EQ(plugin.headers.back().globals, nullptr);
  EXPECT_EQ(host.blocks().count(), 0u);
}

TEST(PluginLifeCycle, AHostLackingTheActionManagerAnswersSuiteNotFound) {
  CollectingFrontEnd front;
  LifeCyclePlugin with, without;
  Host host(front);
  host.addPlugin(std::make_unique<ScriptedPlugin>(with.script));
  EXPECT_EQ(with.actionManagerResult, kNoErr);

  // Removed between the two plug-ins, so they differ only in whether the suite is there. The
  // second is still added, as its Reload does not depend on it.
  host.suites().remove(kAIActionManagerSuite);
  host.addPlugin(std::make_unique<ScriptedPlugin>(without.script));
  EXPECT_EQ(without.actionManagerResult, kSuiteNotFoundErr);

  // Starts non-null, so the null check below proves that a failed acquire clears the pointer.
  const void* suite = &host;
  EXPECT_EQ(host.suites().acquire(kAIPathSuite, kAIPathSuiteVersion + 1, &suite), kSuiteNotFoundErr);
  EXPECT_EQ(suite, nullptr);
  EXPECT_EQ(host.suites().release(kAIPathSuite, kAIPathSuiteVersion), kBadParameterErr)
      << "released more often than acquired";
}

TEST(PluginLifeCycle, AFailedReloadOrStartupEndsThePluginAndIsThrown) {
  CollectingFrontEnd front;
  LifeCyclePlugin noBlocks, failing, later;
  Host host(front);
  // The table's address is kept so that the suite can be put back after its removal. Releasing it
  // at once leaves the final total of zero to the plug-ins alone.
  const AIBlockSuite* blocks = testing::acquire<AIBlockSuite>(host, kAIBlockSuite, kAIBlockSuiteVersion);
  host.suites().release(kAIBlockSuite, kAIBlockSuiteVersion);

  host.suites().remove(kAIBlockSuite);
  try {
    host.addPlugin(std::make_unique<ScriptedPlugin>(noBlocks.script));
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), kSuiteNotFoundErr);
  }
  // Startup is not sent after a failed Reload, but Unload is.
  EXPECT_EQ(noBlocks.script->log,
            (std::vector<std::string>{"SP Access/Reload", "SP Access/Unload", "unload"}));
  host.suites().add(kAIBlockSuite, kAIBlockSuiteVersion, blocks);

  failing.startupResult = kOutOfMemoryErr;
  try {
    host.addPlugin(std::make_unique<ScriptedPlugin>(failing.script));
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), kOutOfMemoryErr);
    EXPECT_NE(std::string(e.what()).find("Startup"), std::string::npos) << e.what();
  }
  // After a failed Startup the plug-in still gets Shutdown and Unload, unlike the failed Reload
  // above, which skips Shutdown.
  EXPECT_EQ(failing.script->log,
            (std::vector<std::string>{"SP Access/Reload", "SP Interface/Startup",
                                      "SP Interface/Shutdown", "SP Access/Unload", "unload"}));
  EXPECT_EQ(host.suites().acquiredTotal(), 0);

  // A "Reload" that fails when the code is loaded again: "Unload" follows and the message
  // is not sent.
  const HostPlugin ref = host.addPlugin(std::make_unique<ScriptedPlugin>(later.script));
  host.unloadPlugin(ref);
  host.suites().remove(kAIBlockSuite);
  // Drops the entries of the successful start, so what is left comes from the attempt to load
  // again.
  later.script->log.clear();
  try {
    host.about(ref);
    FAIL() << "no error";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), kSuiteNotFoundErr);
  }
  EXPECT_EQ(later.script->log,
            (std::vector<std::string>{"load", "SP Access/Reload", "SP Access/Unload", "unload"}));
  EXPECT_FALSE(host.isLoaded(ref));
}

TEST(PluginLifeCycle, NoMessageIsSentWhileAnotherIsHandled) {
  CollectingFrontEnd front;
  auto script = std::make_shared<Script>();
  Host host(front);
  // Captured by reference, because the value is known only once addPlugin returns, after the first
  // messages have been handled.
  HostPlugin ref = 0;
  bool refused = false;
  script->handler = [&](const std::string&, const std::string& selector, void*) -> HostErr {
    if (selector == kSPInterfaceAboutSelector) {
      try {
        // A call back into the host from a handler; the logic_error is caught here, so the outer
        // About can still return no error.
        host.about(ref);
      } catch (const std::logic_error&) {
        refused = true;
      }
    }
    return kNoErr;
  };
  ref = host.addPlugin(std::make_unique<ScriptedPlugin>(script));
  EXPECT_EQ(host.about(ref), kNoErr);
  EXPECT_TRUE(refused);
  EXPECT_EQ(std::count(script->log.begin(), script->log.end(), "SP Interface/About"), 1);
}

}  // namespace
}  // namespace tarquel::host
