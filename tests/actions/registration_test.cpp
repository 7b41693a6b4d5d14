/*
 * Registers events through the suite and reads them back from the manager, to pin down what is
 * kept, how it is found and what is refused. Each test builds its own local manager, as two cannot
 * exist at once. The handles and the suite pointer are then tried beyond their lifetime, where
 * calls must report an error.
 */
#include <gtest/gtest.h>

#include "platform/actions/action_manager.h"
#include "tests/actions/sample_events.h"

namespace tarquel::actions {
namespace {

using namespace sample;

TEST(Registration, KeepsEventsInOrderEachWithOnlyItsOwnKeys) {
  ActionManager manager;
  ASSERT_EQ(registerSampleEvents(*manager.suite()), kNoErr);

  const std::vector<EventInfo> events = manager.events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, kCrenellate);
  EXPECT_EQ(events[1].name, kReversePath);
  EXPECT_EQ(events[2].name, kStraighten);

  // Keys keep the order in which they were added. The last field is false only for 'fltr', the one
  // key added with 0 as its final argument.
  const std::vector<KeyDeclaration> crenellate{{kFltr, "", ValueType::Long, false},
                                               {kCrci, "Crenellate type ", ValueType::Long, true},
                                               {kCrsy, "Scale Y  ", ValueType::Real, true},
                                               {kCrvx, "Vary scale x ", ValueType::Bool, true}};
  EXPECT_EQ(events[0].keys, crenellate);
  // An empty dictionary is enough to register an event. Neither this event nor the next takes over
  // keys from the dictionary deleted before it, not even 'fltr'.
  EXPECT_TRUE(events[1].keys.empty());
  const std::vector<KeyDeclaration> straighten{{kStdg, "Degree ", ValueType::Real, true}};
  EXPECT_EQ(events[2].keys, straighten);

  EXPECT_EQ(events[1].displayName, "Reverse Path filter ");
  EXPECT_EQ(events[2].version, 1);
  EXPECT_EQ(events[2].flags, 0);
  EXPECT_EQ(events[2].plugin, kPlugin);
}

TEST(Registration, FindsEventsByName) {
  ActionManager manager;
  ASSERT_EQ(registerSampleEvents(*manager.suite()), kNoErr);
  const EventInfo* straighten = manager.findEvent(kStraighten);
  // Fatal, since the pointer is dereferenced next.
  ASSERT_NE(straighten, nullptr);
  EXPECT_EQ(straighten->displayName, "Straighten filter");
  // One letter short of a registered name: only the whole name matches.
  EXPECT_EQ(manager.findEvent("ai_plugin_tarquel_straighte"), nullptr);
}

TEST(Registration, RejectsWhatItCannotKeep) {
  ActionManager manager;
  const AIActionManagerSuite& s = *manager.suite();
  HostActionDictionary d = 0;
  ASSERT_EQ(s.newDictionary(&d), kNoErr);
  ASSERT_EQ(s.addKey(d, kStdg, "Degree ", kActionTypeReal, 1), kNoErr);

  // A key can be added once per dictionary, even if the second declaration has another type.
  EXPECT_EQ(s.addKey(d, kStdg, "Again", kActionTypeLong, 1), kBadParameterErr);
  EXPECT_EQ(s.addKey(d, kFltr, "", HOST_FOURCC('d', 'o', 'u', 'b'), 1), kBadParameterErr);
  EXPECT_EQ(s.addKey(d, kFltr, nullptr, kActionTypeLong, 1), kBadParameterErr);
  EXPECT_EQ(s.addKey(d + 1, kFltr, "", kActionTypeLong, 1), kBadParameterErr);
  // Zero is no dictionary handle; an event without keys needs an empty dictionary instead.
  EXPECT_EQ(s.registerEvent(kStraighten, "S", 1, 0, nullptr, kPlugin, nullptr, 0),
            kBadParameterErr);
  EXPECT_EQ(s.registerEvent("", "S", 1, 0, nullptr, kPlugin, nullptr, d), kBadParameterErr);

  // The dictionary is still usable after the refused calls, and the same name cannot be registered
  // again afterwards.
  ASSERT_EQ(s.registerEvent(kStraighten, "S", 1, 0, nullptr, kPlugin, nullptr, d), kNoErr);
  EXPECT_EQ(s.registerEvent(kStraighten, "S", 1, 0, nullptr, kPlugin, nullptr, d),
            kBadParameterErr);
  ASSERT_EQ(s.deleteDictionary(d), kNoErr);
  EXPECT_EQ(s.deleteDictionary(d), kBadParameterErr);
  EXPECT_EQ(s.newDictionary(nullptr), kBadParameterErr);

  // One event with one key: the refused calls added nothing.
  ASSERT_EQ(manager.events().size(), 1u);
  EXPECT_EQ(manager.events()[0].keys.size(), 1u);
}

TEST(Registration, OneManagerAtATime) {
  const AIActionManagerSuite* suite = nullptr;
  {
    ActionManager manager;
    suite = manager.suite();
    EXPECT_THROW(ActionManager second, std::logic_error);
  }
  HostActionDictionary d = 0;
  // The suite pointer is kept past its manager's end. With no manager alive, the call reports an
  // error.
  EXPECT_EQ(suite->newDictionary(&d), kBadParameterErr);
  // Works because the first manager is gone and the second one's constructor threw.
  ActionManager next;
  EXPECT_EQ(next.suite()->newDictionary(&d), kNoErr);
}

}  // namespace
}  // namespace tarquel::actions
