// The plug-in's life in the host: the suites it takes and gives back, its globals across
// unloading, start-up with and without the action manager, a host lacking another suite,
// and the about box.
#include <gtest/gtest.h>

#include "platform/sdk/action_manager_suite.h"
#include "platform/sdk/undo_suite.h"
#include "tests/plugin/plugin_fixture.h"

namespace tarquel::e2e {
namespace {

constexpr int kSuites = 31;

TEST(PluginLifeCycle, TakesEverySuiteAtLoadAndGivesThemBackAtUnload) {
  Tarquel t;
  t.load();
  EXPECT_EQ(t.host.suites().acquiredTotal(), kSuites);
  EXPECT_EQ(t.host.blocks().count(), 1u) << "the plug-in's globals";
  EXPECT_EQ(t.front.shown, (std::vector<std::string>{"startup 2: Initialising Tarquel"}));

  ASSERT_EQ(t.host.unloadPlugin(t.plugin), kNoErr);
  EXPECT_FALSE(t.host.isLoaded(t.plugin));
  EXPECT_EQ(t.host.suites().acquiredTotal(), 0);
  EXPECT_EQ(t.host.blocks().count(), 1u) << "the host keeps the globals while the code is out";

  // "Shutdown" loads the code again first: the globals it frees came back with "Reload".
  ASSERT_EQ(t.host.shutdown(), kNoErr);
  EXPECT_EQ(t.host.blocks().count(), 0u);
  EXPECT_EQ(t.host.suites().acquiredTotal(), 0);
  EXPECT_TRUE(t.host.filters().filters().empty());
}

// Unloading really unloads the code, so a filter that still runs after the next "Reload"
// found its handle in the globals the host kept.
TEST(PluginLifeCycle, UnloadAndReloadKeepTheGlobalsAndTheFilterHandles) {
  Tarquel t;
  t.load();
  const std::deque<host::Filter> registered = t.host.filters().filters();
  const HostArt path = t.addPath("M 0,0 C 1,2 3,2 4,0 L 8,0");
  const HostFilter reverse = t.filter("Tarquel reverse path");
  for (int cycle = 0; cycle < 3; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_EQ(t.host.unloadPlugin(t.plugin), kNoErr);
    ASSERT_EQ(t.host.runFilter(reverse), kNoErr);
    EXPECT_TRUE(t.host.isLoaded(t.plugin));
    EXPECT_EQ(t.text(path), cycle % 2 == 0 ? "M 8,0 L 4,0 C 3,2 1,2 0,0" : "M 0,0 C 1,2 3,2 4,0 L 8,0");
    EXPECT_EQ(t.host.suites().acquiredTotal(), kSuites);
    ASSERT_EQ(t.host.filters().filters().size(), registered.size()) << "no new registration";
    for (size_t i = 0; i < registered.size(); ++i) EXPECT_EQ(t.host.filters().filters()[i].handle, registered[i].handle);
  }
  EXPECT_EQ(t.host.actions().events().size(), 7u);
  EXPECT_TRUE(t.front.shown.size() == 1) << "only the start-up notice";
}

TEST(PluginLifeCycle, WithoutTheActionManagerTheFiltersWorkAndNothingIsRecorded) {
  Tarquel t({kAIActionManagerSuite});
  t.load();
  EXPECT_EQ(t.host.suites().acquiredTotal(), kSuites - 1);
  EXPECT_EQ(t.host.filters().filters().size(), 7u);
  EXPECT_TRUE(t.host.actions().events().empty());

  const HostArt path = t.addPath("M 0,0 L 4,0 C 5,1 7,1 8,0");
  t.host.actions().startRecording("run");
  EXPECT_EQ(t.host.runFilter(t.filter("Tarquel reverse path")), kNoErr);
  EXPECT_EQ(t.host.repeatLastFilter(), kNoErr);
  EXPECT_TRUE(t.host.actions().stopRecording().events.empty());
  EXPECT_EQ(t.text(path), "M 0,0 L 4,0 C 5,1 7,1 8,0");

  ASSERT_EQ(t.host.unloadPlugin(t.plugin), kNoErr);
  EXPECT_EQ(t.host.suites().acquiredTotal(), 0);
  EXPECT_EQ(t.host.runFilter(t.filter("Tarquel reverse path")), kNoErr) << "reloads without it again";
  EXPECT_EQ(t.text(path), "M 8,0 C 7,1 5,1 4,0 L 0,0");
}

// A suite that goes missing while the code is unloaded fails the next "Reload"; the "Unload"
// that follows must hand the host back the same globals, so that the plug-in works again
// once the suite is back.
TEST(PluginLifeCycle, AFailedReloadKeepsTheGlobalsForTheNextOne) {
  Tarquel t;
  t.load();
  const HostArt path = t.addPath("M 0,0 L 4,0 C 5,1 7,1 8,0");
  const HostFilter reverse = t.filter("Tarquel reverse path");
  const void* undo = nullptr;
  ASSERT_EQ(t.host.suites().acquire(kAIUndoSuite, kAIUndoSuiteVersion, &undo), kNoErr);
  t.host.suites().release(kAIUndoSuite, kAIUndoSuiteVersion);

  ASSERT_EQ(t.host.unloadPlugin(t.plugin), kNoErr);
  t.host.suites().remove(kAIUndoSuite);
  EXPECT_THROW(t.host.runFilter(reverse), host::HostError);
  EXPECT_EQ(t.host.suites().acquiredTotal(), 0);
  EXPECT_EQ(t.text(path), "M 0,0 L 4,0 C 5,1 7,1 8,0");

  t.host.suites().add(kAIUndoSuite, kAIUndoSuiteVersion, undo);
  ASSERT_EQ(t.host.runFilter(reverse), kNoErr);
  EXPECT_EQ(t.text(path), "M 8,0 C 7,1 5,1 4,0 L 0,0");
  ASSERT_EQ(t.host.shutdown(), kNoErr);
  EXPECT_EQ(t.host.blocks().count(), 0u) << "the globals were freed, not lost";
}

class MissingSuite : public ::testing::TestWithParam<const char*> {};

// "Reload" stops at the missing suite; the host then sends "Unload", which gives back what
// was taken before it, and drops the plug-in.
TEST_P(MissingSuite, FailsReloadWithTheSuitesCode) {
  Tarquel t({GetParam()});
  try {
    t.load();
    ADD_FAILURE() << "the plug-in loaded without " << GetParam();
  } catch (const host::HostError& e) {
    EXPECT_EQ(e.code(), kSuiteNotFoundErr) << e.what();
    EXPECT_NE(std::string(e.what()).find("Reload"), std::string::npos) << e.what();
  }
  EXPECT_EQ(t.host.suites().acquiredTotal(), 0);
  EXPECT_TRUE(t.host.filters().filters().empty());
  EXPECT_TRUE(t.host.actions().events().empty());
  EXPECT_EQ(t.host.blocks().count(), 0u);
  EXPECT_TRUE(t.front.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Suites, MissingSuite,
                         ::testing::Values("ADM Basic Suite", "ADM Tracker Suite", "AI Art Suite", "AI Path Suite",
                                           "AI Undo Suite", "SP Runtime Suite"),
                         [](const auto& info) {
                           std::string name = info.param;
                           std::erase(name, ' ');
                           return name;
                         });

TEST(PluginLifeCycle, AboutShowsTheTwoTextsOfTheStringTable) {
  Tarquel t;
  t.load();
  t.front.shown.clear();
  EXPECT_EQ(t.host.about(t.plugin), kNoErr);
  EXPECT_EQ(t.front.shown,
            (std::vector<std::string>{"about: Tarquel | Seven filters that reshape the Bezier paths of a drawing."}));
}

}  // namespace
}  // namespace tarquel::e2e
