// A plug-in loaded from its file: its strings, its filter, and its globals across a real
// unload of its shared object.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/host.h"
#include "platform/sdk/adm_basic_suite.h"
#include "tests/host/host_fixtures.h"
#include "tests/host/host_test_plugin_ids.h"

namespace tarquel::host {
namespace {

using testing::addPath;
using testing::CollectingFrontEnd;
using testing::corner;

// Loads the plug-in from its built file, so that its strings, filter registration and unloading go
// through the host's real file handling. The fixture loads it and adds a selected path before each
// test. The tests then query the host directly or read the alerts gathered by the front end.
struct PluginFile : ::testing::Test {
  PluginFile() {
    ref = host.loadPlugin(TARQUEL_HOST_TEST_PLUGIN);
    addPath(host.document(), {corner(0, 0), corner(1, 0)}, false, true);
  }
  CollectingFrontEnd front;
  Host host{front};
  HostPlugin ref = 0;
};

TEST_F(PluginFile, StringsComeFromTheCallingPluginsTableCutToTheMaximum) {
  const auto* basic = testing::acquire<ADMBasicSuite>(host, kADMBasicSuite, kADMBasicSuiteVersion);
  // The maximum counts bytes without the terminator. In the accented text the second character
  // takes bytes 2 and 3, so a maximum of 2 leaves just H and 3 lets it in whole.
  const struct {
    HostPlugin plugin;
    int32_t index;
    int32_t maximum;
    HostErr code;
    std::string text;
  } cases[] = {
      {ref, kTestCategoryIndex, 63, kNoErr, "Testing"},
      {ref, kTestCategoryIndex, 4, kNoErr, "Test"},
      {ref, kTestCategoryIndex, 0, kNoErr, ""},
      {ref, kTestAccentsIndex, 255, kNoErr, "H\xC3\xA9llo w\xC3\xB6rld  "},  // trailing blanks kept
      {ref, kTestAccentsIndex, 2, kNoErr, "H"},  // never half a character
      {ref, kTestAccentsIndex, 3, kNoErr, "H\xC3\xA9"},
      {ref, 9, 63, kNotFoundErr, ""},
      {ref + 1, kTestCategoryIndex, 63, kNotFoundErr, ""},
  };
  for (const auto& c : cases) {
    char buffer[256];
    // Filled so that a missing terminator, or a buffer left untouched on an error, would show up
    // in the comparison.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(basic->getIndexString(c.plugin, kTestStringList, c.index, buffer, c.maximum), c.code)
        << c.index << " max " << c.maximum;
    EXPECT_EQ(std::string(buffer), c.text) << c.index << " max " << c.maximum;
  }
  EXPECT_EQ(basic->getIndexString(ref, kTestStringList, 1, nullptr, 63), kBadParameterErr);
  char buffer[8];
  EXPECT_EQ(basic->getIndexString(ref, kTestStringList, 1, buffer, -1), kBadParameterErr);
}

TEST_F(PluginFile, ItsFilterIsRegisteredWithTheCategoryFromItsStrings) {
  const Filter* filter = host.filters().find("Host test filter");
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->category, "Testing");
  EXPECT_EQ(filter->title, "Count");
  EXPECT_EQ(host.pluginName(ref), TARQUEL_HOST_TEST_PLUGIN);
}

TEST_F(PluginFile, GlobalsSurviveUnloadingWhileStaticsStartAfresh) {
  const HostFilter filter = host.filters().find("Host test filter")->handle;
  ASSERT_EQ(host.runFilter(filter), kNoErr);
  ASSERT_EQ(host.unloadPlugin(ref), kNoErr);
  EXPECT_FALSE(host.isLoaded(ref));
  ASSERT_EQ(host.repeatLastFilter(), kNoErr);
  EXPECT_TRUE(host.isLoaded(ref));
  ASSERT_EQ(host.repeatLastFilter(), kNoErr);
  // The first number lives in a host block and goes on to 2 after the unload. The second is a
  // static: had the code stayed in memory, the second alert would read reload 2.
  EXPECT_EQ(front.shown, (std::vector<std::string>{"message: go 1 reload 1", "message: go 2 reload 1",
                                                   "message: go 3 reload 1"}));
  EXPECT_EQ(host.shutdown(), kNoErr);
  EXPECT_EQ(host.blocks().count(), 0u);
  EXPECT_EQ(host.suites().acquiredTotal(), 0);
}

}  // namespace
}  // namespace tarquel::host
