// The filter menu and the three roads of a filter: from the menu, the host's repeat, and a
// recorded event played back.
#include <gtest/gtest.h>

#include <memory>

#include "platform/host/host.h"
#include "platform/sdk/action_manager_suite.h"
#include "platform/sdk/filter_suite.h"
#include "platform/sdk/md_memory_suite.h"
#include "platform/sdk/menu_suite.h"
#include "platform/sdk/path_suite.h"
#include "platform/sdk/undo_suite.h"
#include "tests/host/host_fixtures.h"
#include "tests/host/scripted_plugin.h"

namespace tarquel::host {
namespace {

using testing::addPath;
using testing::CollectingFrontEnd;
using testing::corner;
using testing::Script;
using testing::ScriptedPlugin;

// Registration, the plug-in's reading of played values and the recorded events in the tests must
// agree on this key.
constexpr uint32_t kLevelKey = HOST_FOURCC('l', 'e', 'v', 'l');

// Goes through the message's own basic suite, as a plug-in does, rather than through the host's
// registry. The template argument is not checked against the name, so callers must pair the two
// correctly.
template <typename Suite>
const Suite* take(const HostMessageData* d, const char* name, int32_t version) {
  const void* suite = nullptr;
  EXPECT_EQ(d->basic->acquireSuite(name, version, &suite), kNoErr) << name;
  return static_cast<const Suite*>(suite);
}

// A plug-in with one filter, auto-enabled while a path is selected, and one action event
// with one integer key. It notes the parameter blocks and values it is sent; "AI Go" moves
// the first anchor of every selected path when moveOnGo is set.
struct FilterPlugin {
  // The handler captures this, so the object must stay where it was built and be alive whenever
  // the host sends a message. The script is shared with the ScriptedPlugin that is handed to the
  // host.
  explicit FilterPlugin(std::string filterName, std::string eventName)
      : filterName(std::move(filterName)), eventName(std::move(eventName)) {
    script->handler = [this](const std::string& caller, const std::string& selector,
                             void* m) -> HostErr {
      auto* d = static_cast<HostMessageData*>(m);
      if (caller == kSPInterfaceCaller && selector == kSPInterfaceStartupSelector) return startup(d);
      if (caller == kFilterCaller) {
        auto* message = static_cast<HostFilterMessage*>(m);
        // The handle was stored by addFilter() during startup, so this also checks that the host
        // names the right filter in its messages.
        EXPECT_EQ(message->filter, filter);
        if (selector == kFilterGetParametersSelector) {
          // A block is made only when the host sends none. Once written into the message it is the
          // host's to keep, and later messages are expected to bring it back.
          if (message->parameters == 0)
            take<AIMdMemorySuite>(d, kAIMdMemorySuite, kAIMdMemorySuiteVersion)
                ->newHandle(8, &message->parameters);
          // Noted before the result is returned, so cancelled and failed dialogs leave an entry
          // too.
          getParametersBlocks.push_back(message->parameters);
          return getParametersResult;
        }
        // The block is noted before goBody runs, which lets a body find its current block at
        // goBlocks.back().
        goBlocks.push_back(message->parameters);
        if (goBody) goBody(d);
        return kNoErr;
      }
      if (caller == kActionCaller && selector == kDoActionSelector) {
        auto* message = static_cast<HostDoActionMessage*>(m);
        // Stays -1 if the played values carry no level, so a missing value shows up in the
        // comparison.
        int32_t level = -1;
        take<AIActionManagerSuite>(d, kAIActionManagerSuite, kAIActionManagerSuiteVersion)
            ->getInteger(message->values, kLevelKey, &level);
        played.push_back({level, message->showDialog != 0});
      }
      return kNoErr;
    };
  }

  // The order matters: the menu item is looked up by the handle addFilter() returns, and the
  // enabling rule is set on that item. A failure in these calls ends startup before the event is
  // registered.
  HostErr startup(HostMessageData* d) {
    const auto* filters = take<AIFilterSuite>(d, kAIFilterSuite, kAIFilterSuiteVersion);
    const auto* menus = take<AIMenuSuite>(d, kAIMenuSuite, kAIMenuSuiteVersion);
    // Category and title are strings led by a length byte: "Tarquel" and "Test..." have 7
    // characters each, hence \x07. A new text needs a new length, and one starting with a hex
    // digit such as A or e must be split from the escape, which would otherwise swallow it.
    HostErr r = filters->addFilter(d->self, filterName.c_str(),
                                   reinterpret_cast<const uint8_t*>("\x07Tarquel"),
                                   reinterpret_cast<const uint8_t*>("\x07Test..."), 0, &filter);
    HostMenuItem item = 0;
    if (r == kNoErr) r = filters->getFilterMenuItem(filter, &item);
    if (r == kNoErr) r = menus->updateMenuItemAutomatically(item, kMenuAutoEnable, 0, 0, kMenuIfPath, 0);
    if (r != kNoErr) return r;
    const auto* actions = take<AIActionManagerSuite>(d, kAIActionManagerSuite, kAIActionManagerSuiteVersion);
    HostActionDictionary dictionary = 0;
    actions->newDictionary(&dictionary);
    // Declares the one key the event accepts; playing the event with another key is refused.
    actions->addKey(dictionary, kLevelKey, "Level", kActionTypeLong, 1);
    r = actions->registerEvent(eventName.c_str(), "Test", 1, 0, nullptr, d->self, nullptr, dictionary);
    // Deleted whether or not registration worked, so the registered event must not depend on this
    // dictionary afterwards.
    actions->deleteDictionary(dictionary);
    return r;
  }

  std::string filterName, eventName;
  std::shared_ptr<Script> script = std::make_shared<Script>();
  HostFilter filter = 0;
  HostErr getParametersResult = kNoErr;
  std::function<void(HostMessageData*)> goBody;
  std::vector<HostMemory> getParametersBlocks, goBlocks;
  std::vector<std::pair<int32_t, bool>> played;
};

// Messages after start-up, as logged.
std::vector<std::string> afterStartup(const Script& script) {
  // Skips the first two log entries, which adding the plug-in produces. The log must hold at least
  // those two.
  return {script.log.begin() + 2, script.log.end()};
}

// Members are destroyed in reverse order, so the front end and the plug-in's state outlive the
// host that uses them. The path starts selected, which leaves the filter enabled at the beginning
// of each test.
struct Roads : ::testing::Test {
  Roads() {
    ref = host.addPlugin(std::make_unique<ScriptedPlugin>(plugin.script));
    path = addPath(host.document(), {corner(0, 0), corner(10, 0)}, false, true);
  }
  CollectingFrontEnd front;
  FilterPlugin plugin{"Test filter", "test_event"};
  Host host{front};
  HostPlugin ref = 0;
  HostArt path = 0;
};

TEST_F(Roads, TheFilterIsInTheMenuUnderItsCategory) {
  const Filter* f = host.filters().find("Test filter");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->handle, plugin.filter);
  EXPECT_EQ(f->plugin, ref);
  // The host hands the category and title back without their length byte.
  EXPECT_EQ(f->category, "Tarquel");
  EXPECT_EQ(f->title, "Test...");
}

TEST_F(Roads, TheMenuItemIsEnabledOnlyWhileAPathIsSelected) {
  Document& doc = host.document();
  EXPECT_TRUE(host.isEnabled(plugin.filter));
  doc.setSegmentState(path, 0, kSegmentUnselected);
  EXPECT_TRUE(host.isEnabled(plugin.filter)) << "one anchor still selected";
  doc.setSegmentState(path, 1, kSegmentUnselected);
  EXPECT_FALSE(host.isEnabled(plugin.filter));
  try {
    host.runFilter(plugin.filter);
    FAIL() << "ran while disabled";
  } catch (const HostError& e) {
    EXPECT_EQ(e.code(), kBadParameterErr);
    EXPECT_NE(std::string(e.what()).find("Test..."), std::string::npos) << e.what();
  }
  // The refused run must stop before a message goes out, so the plug-in saw nothing after startup.
  EXPECT_EQ(afterStartup(*plugin.script), std::vector<std::string>{});
  doc.selectAllPaths();
  EXPECT_TRUE(host.isEnabled(plugin.filter));
  doc.deselectAll();
  EXPECT_FALSE(host.isEnabled(plugin.filter));
}

TEST_F(Roads, FromTheMenuGoFollowsOnlyAGetParametersOfNoError) {
  plugin.getParametersResult = kCancelErr;
  EXPECT_EQ(host.runFilter(plugin.filter), kCancelErr);
  EXPECT_EQ(afterStartup(*plugin.script), std::vector<std::string>{"AI Filter/AI Get Parameters"});
  // A cancelled dialog does not make the filter the last one run, so there is nothing to repeat.
  EXPECT_FALSE(host.lastFilter());
  EXPECT_THROW(host.repeatLastFilter(), HostError);

  plugin.getParametersResult = kNoErr;
  EXPECT_EQ(host.runFilter(plugin.filter), kNoErr);
  // The log keeps growing over the test: its first entry is the cancelled run, the other two are
  // the run that went through.
  EXPECT_EQ(afterStartup(*plugin.script),
            (std::vector<std::string>{"AI Filter/AI Get Parameters", "AI Filter/AI Get Parameters",
                                      "AI Filter/AI Go"}));
  // The block made at the first message is kept and handed back with every later one.
  ASSERT_NE(plugin.getParametersBlocks[0], 0u);
  EXPECT_EQ(plugin.getParametersBlocks[1], plugin.getParametersBlocks[0]);
  EXPECT_EQ(plugin.goBlocks, std::vector<HostMemory>{plugin.getParametersBlocks[0]});
}

TEST_F(Roads, RepeatSendsGoAgainWithTheKeptBlock) {
  ASSERT_EQ(host.runFilter(plugin.filter), kNoErr);
  EXPECT_EQ(host.repeatLastFilter(), kNoErr);
  EXPECT_EQ(host.repeatLastFilter(), kNoErr);
  EXPECT_EQ(afterStartup(*plugin.script),
            (std::vector<std::string>{"AI Filter/AI Get Parameters", "AI Filter/AI Go",
                                      "AI Filter/AI Go", "AI Filter/AI Go"}));
  // Three "AI Go" messages, one from the menu and two repeats, carry the block of the single
  // dialog.
  EXPECT_EQ(plugin.goBlocks, std::vector<HostMemory>(3, plugin.getParametersBlocks[0]));
}

// A dialog that failed on the selection leaves the block it opened with: "AI Go" runs with it, a
// step of the history, and sets the filter the repeat runs no more than the failed run did.
TEST_F(Roads, GoSendsGoWithTheBlockTheFilterKeepsAfterADialogThatFailed) {
  plugin.getParametersResult = kDialogExceptionErr;
  EXPECT_EQ(host.runFilter(plugin.filter), kDialogExceptionErr);
  // go() sends no "AI Get Parameters", so the plug-in is not asked again, and its failing result
  // does not matter here.
  EXPECT_EQ(host.go(plugin.filter), kNoErr);
  EXPECT_EQ(afterStartup(*plugin.script), (std::vector<std::string>{"AI Filter/AI Get Parameters", "AI Filter/AI Go"}));
  EXPECT_EQ(plugin.goBlocks, std::vector<HostMemory>{plugin.getParametersBlocks[0]});
  EXPECT_FALSE(host.lastFilter());
  host.document().deselectAll();
  EXPECT_THROW(host.go(plugin.filter), HostError) << "while the menu item is disabled";
}

// What a filter did to its block as it ran is undone for the run made again, and only for it.
TEST_F(Roads, GoAgainRunsWithTheBlockAsTheLastGoFoundIt) {
  // No "AI Go" has been sent yet, so there is no block state to go back to.
  EXPECT_THROW(host.goAgain(), HostError);
  std::vector<uint8_t> seen;
  plugin.goBody = [&](HostMessageData*) {
    // A reference into the block itself, so the 9 written below stays there for the next run to
    // see.
    std::byte& first = host.handles().bytes(plugin.goBlocks.back()).front();
    seen.push_back(static_cast<uint8_t>(first));
    first = std::byte{9};
  };
  ASSERT_EQ(host.runFilter(plugin.filter), kNoErr);
  host.handles().bytes(plugin.getParametersBlocks[0]).front() = std::byte{4};
  EXPECT_EQ(host.repeatLastFilter(), kNoErr);
  EXPECT_EQ(host.goAgain(), kNoErr);
  EXPECT_EQ(host.goAgain(), kNoErr);
  EXPECT_EQ(host.repeatLastFilter(), kNoErr);
  // The menu run sees 0 and leaves 9; the test then writes 4. The repeat sees 4 and leaves 9, and
  // both goAgain() calls put the 4 back first. The last repeat restores nothing and so sees the 9
  // left behind.
  EXPECT_EQ(seen, (std::vector<uint8_t>{0, 4, 4, 4, 9}));
}

TEST_F(Roads, PlaybackGoesToThePluginThatRegisteredTheEvent) {
  // A second plug-in with an event of its own, to show that playback picks the receiver by event
  // name and does not send to both.
  FilterPlugin other{"Other filter", "other_event"};
  host.addPlugin(std::make_unique<ScriptedPlugin>(other.script));
  const actions::RecordedEvent event{"test_event", kActionDialogOn, {{kLevelKey, actions::Value::integer(7)}}};
  EXPECT_EQ(host.playEvent(event, true), kNoErr);
  EXPECT_EQ(host.playActionSet({"set", {event, {"test_event", kActionDialogNone, {{kLevelKey, actions::Value::integer(2)}}}}}, true), kNoErr);
  // The first 7 comes from playEvent(), the other two entries from the set in its order. The event
  // recorded with kActionDialogNone shows no dialog although the call passes true.
  EXPECT_EQ(plugin.played, (std::vector<std::pair<int32_t, bool>>{{7, true}, {7, true}, {2, false}}));
  EXPECT_TRUE(other.played.empty());

  // An unknown event name and an unregistered key are told apart by their codes, and both are
  // thrown as HostError rather than returned.
  const struct {
    actions::RecordedEvent event;
    HostErr code;
  } refused[] = {
      {{"nobody_registered_this", kActionDialogOn, {}}, kNotFoundErr},
      {{"test_event", kActionDialogOn, {{HOST_FOURCC('x', 'x', 'x', 'x'), actions::Value::integer(1)}}}, kBadParameterErr},
  };
  for (const auto& r : refused) {
    try {
      host.playEvent(r.event, false);
      ADD_FAILURE() << r.event.event << ": no error";
    } catch (const HostError& e) {
      EXPECT_EQ(e.code(), r.code) << e.what();
    }
  }
}

TEST_F(Roads, UndoInsideAMessageTakesBackItsChangesAnyNumberOfTimes) {
  Document& doc = host.document();
  // Puts the making of the fixture's path behind the journal, so the snapshot matches what undo
  // inside the message returns to.
  doc.beginJournal();
  const DocumentContent before = doc.content();
  plugin.goBody = [&](HostMessageData* d) {
    const auto* paths = take<AIPathSuite>(d, kAIPathSuite, kAIPathSuiteVersion);
    const auto* undo = take<AIUndoSuite>(d, kAIUndoSuite, kAIUndoSuiteVersion);
    // The second round shows that changes made after an undo in the same message are recorded and
    // can be undone again.
    for (int round = 0; round < 2; ++round) {
      const HostPathSegment moved = corner(5, 5);
      EXPECT_EQ(paths->setPathSegments(path, 0, 1, &moved), kNoErr);
      EXPECT_EQ(paths->setPathSegmentCount(path, 3), kNoErr);
      EXPECT_NE(host.document().content(), before);
      EXPECT_EQ(undo->undoChanges(), kNoErr);
      EXPECT_EQ(host.document().content(), before) << "round " << round;
    }
    // Made after the last undo, so this change must survive the message.
    const HostPathSegment kept = corner(1, 1);
    paths->setPathSegments(path, 0, 1, &kept);
  };
  ASSERT_EQ(host.runFilter(plugin.filter), kNoErr);
  // The next message's undo leaves what the last one did.
  const DocumentContent afterGo = doc.content();
  plugin.goBody = [&](HostMessageData* d) {
    take<AIUndoSuite>(d, kAIUndoSuite, kAIUndoSuiteVersion)->undoChanges();
  };
  // This message changes nothing before it calls undo. The anchor at x = 1 stays, because it was
  // set under the previous message's journal.
  host.repeatLastFilter();
  EXPECT_EQ(doc.content(), afterGo);
  EXPECT_EQ(doc.art(path).segments[0].p.x, 1);
}

}  // namespace
}  // namespace tarquel::host
