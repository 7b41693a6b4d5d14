// What the plug-in puts into the host at start-up: seven filters under one category in the
// filter menu, enabled only while a path is selected, and seven action events, each
// declaring only its own keys.
#include <gtest/gtest.h>

#include <optional>

#include "platform/actions/four_char_code.h"
#include "platform/sdk/action_manager_suite.h"
#include "tests/plugin/plugin_fixture.h"

namespace tarquel::e2e {
namespace {

// Each test gets a new host with the plug-in freshly loaded, because GoogleTest builds a new
// fixture object per test. Selections and paths made in one test therefore can't affect another.
class Registration : public ::testing::Test {
 protected:
  void SetUp() override { t.load(); }
  Tarquel t;
};

TEST_F(Registration, SevenFiltersUnderTarquelInOrder) {
  struct Expected {
    const char* name;
    const char* title;
  };
  const std::vector<Expected> expected = {
      {"Tarquel simplify", "Simplify..."},         {"Tarquel crenellate", "Crenellate..."},
      {"Tarquel roulette", "Roulette..."},         {"Tarquel smooth", "Smooth..."},
      {"Tarquel straighten", "Straighten..."},     {"Tarquel polar noise", "Roughen..."},
      {"Tarquel reverse path", "Reverse Path"},
  };
  const std::deque<host::Filter>& filters = t.host.filters().filters();
  // The sizes must match before the loop indexes both lists with the same i; ASSERT ends the test
  // here instead of reading past the shorter one.
  ASSERT_EQ(filters.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(filters[i].name, expected[i].name);
    EXPECT_EQ(filters[i].title, expected[i].title);
    EXPECT_EQ(filters[i].category, "Tarquel");
    EXPECT_EQ(filters[i].plugin, t.plugin);
  }
}

TEST_F(Registration, MenuItemsAreEnabledOnlyWhileAPathIsSelected) {
  // Asks the host about every registered filter, so 0 and 7 mean none and all of them; a value in
  // between would show filters that disagree about the selection.
  const auto enabledCount = [&] {
    int enabled = 0;
    for (const host::Filter& f : t.host.filters().filters()) enabled += t.host.isEnabled(f.handle) ? 1 : 0;
    return enabled;
  };
  EXPECT_EQ(enabledCount(), 0) << "empty document";
  const HostArt path = t.addPath("M 0,0 L 10,0 L 10,10", false);
  EXPECT_EQ(enabledCount(), 0) << "a path, none selected";
  // Only the middle anchor gets a nonzero state, and the path was added unselected, so this one
  // state is what enables the items.
  t.setStates(path, {0, 3, 0});
  EXPECT_EQ(enabledCount(), 7) << "one handle of a path selected";
  t.document().deselectAll();
  EXPECT_EQ(enabledCount(), 0);
  // Running a disabled item throws in the host instead of returning an error code. Tests that need
  // a run without a selection must call alwaysEnable first.
  EXPECT_THROW(t.host.runFilter(t.filter("Tarquel straighten")), host::HostError);
}

// One parameter an event declares. The member shown defaults to true, so table rows spell it out
// only where it is false, as for "fltr" of Crenellate.
struct Key {
  const char* code;
  const char* name;
  actions::ValueType type;
  bool shown = true;
};

// What one event should declare. The keys are compared by position, so their order in the table
// matters as much as their content; Reverse Path has an empty list.
struct EventCase {
  const char* event;
  const char* displayName;
  std::vector<Key> keys;
};

constexpr auto kLong = actions::ValueType::Long;
constexpr auto kReal = actions::ValueType::Real;
constexpr auto kBool = actions::ValueType::Bool;

// In the order of registration; display and key names keep their trailing blanks.
const std::vector<EventCase> kEvents = {
    {"ai_plugin_tarquel_crenellate",
     "Crenellate",
     {{"fltr", "", kLong, false},
      {"crci", "Crenellate type ", kLong},
      {"crln", "Distance ", kReal},
      {"crsx", "Scale X ", kReal},
      {"crsy", "Scale Y  ", kReal},
      {"crkx", "Skew X", kReal},
      {"crox", "Offset X ", kReal},
      {"crsm", "Line mode ", kLong},
      {"crmi", "Don't do under ", kReal},
      {"crvx", "Vary scale x ", kBool},
      {"crxe", "Scale x end ", kReal},
      {"crvy", "Vary scale y ", kBool},
      {"crye", "Scale y end ", kReal},
      {"crvk", "Vary skew x ", kBool},
      {"crke", "Skew x ", kReal}}},
    {"ai_plugin_tarquel_polarnoise",
     "Roughen",
     {{"pnsz", "Size ", kReal},
      {"pndt", "Detail ", kReal},
      {"pnat", "Angle type ", kLong},
      {"pnoa", "Angle offset ", kReal},
      {"pncv", "Centre varies ", kBool},
      {"pnsm", "Smooth", kBool}}},
    {"ai_plugin_tarquel_reversepath", "Reverse Path filter ", {}},
    {"ai_plugin_tarquel_roulette",
     "Roulette filter",
     {{"rosz", "Size ", kReal},
      {"rofp", "Flip ", kBool},
      {"roci", "Curve Type ", kLong},
      {"ropr", "Pt on roulette ", kBool},
      {"ropl", "Offset ", kReal},
      {"ropx", "X ", kReal},
      {"ropy", "Y ", kReal},
      {"rore", "Repetitions ", kLong},
      {"rosp", "Start pt on curve ", kReal}}},
    {"ai_plugin_tarquel_simplify", "Simplify filter", {{"smpe", "Error ", kReal}}},
    {"ai_plugin_tarquel_smooth", "Smooth filter ", {{"smth", "Radius ", kReal}}},
    {"ai_plugin_tarquel_straighten", "Straighten filter", {{"stdg", "Degree ", kReal}}},
};

TEST_F(Registration, SevenEventsEachDeclaringOnlyItsOwnKeys) {
  const std::vector<actions::EventInfo> events = t.host.actions().events();
  // Guards the indexing below, as the key count check does inside the loop. Events are matched to
  // the table by position, so a changed registration order fails on the names.
  ASSERT_EQ(events.size(), kEvents.size());
  for (size_t i = 0; i < kEvents.size(); ++i) {
    const EventCase& expected = kEvents[i];
    const actions::EventInfo& event = events[i];
    SCOPED_TRACE(expected.event);
    EXPECT_EQ(event.name, expected.event);
    EXPECT_EQ(event.displayName, expected.displayName);
    EXPECT_EQ(event.version, 1);
    EXPECT_EQ(event.flags, 0);
    EXPECT_EQ(event.plugin, t.plugin);
    ASSERT_EQ(event.keys.size(), expected.keys.size());
    for (size_t k = 0; k < expected.keys.size(); ++k) {
      const Key& key = expected.keys[k];
      // fourCharText returns an optional, so the expected code is wrapped in one too: a key
      // without a text form then fails the comparison instead of being dereferenced.
      EXPECT_EQ(actions::fourCharText(event.keys[k].key), std::optional<std::string>(key.code)) << "key " << k;
      EXPECT_EQ(event.keys[k].name, key.name) << key.code;
      EXPECT_EQ(event.keys[k].type, key.type) << key.code;
      EXPECT_EQ(event.keys[k].shown, key.shown) << key.code;
    }
  }
}

}  // namespace
}  // namespace tarquel::e2e
