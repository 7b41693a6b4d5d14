// A dialog manager over the test resources, its suites, and a scripted user.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_manager.h"
#include "platform/dialogs/scripted_driver.h"
#include "platform/resources/resource_set.h"
#include "platform/sdk/adm_dialog_group_suite.h"
#include "platform/sdk/adm_dialog_suite.h"
#include "platform/sdk/adm_drawer_suite.h"
#include "platform/sdk/adm_entry_suite.h"
#include "platform/sdk/adm_icon_suite.h"
#include "platform/sdk/adm_item_suite.h"
#include "platform/sdk/adm_list_suite.h"
#include "platform/sdk/adm_notifier_suite.h"
#include "platform/sdk/adm_tracker_suite.h"
#include "tests/dialogs/dialog_test_ids.h"

namespace tarquel::dialogs::test {

inline constexpr HostPlugin kPlugin = 7;

inline const res::ResourceSet& testResources() {
  static const res::ResourceSet resources = [] {
    std::ifstream file(TARQUEL_DIALOG_TEST_RES, std::ios::binary);
    const std::vector<char> chars{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto* bytes = reinterpret_cast<const std::byte*>(chars.data());
    return res::ResourceSet::parse({bytes, chars.size()}, TARQUEL_DIALOG_TEST_RES);
  }();
  return resources;
}

inline Rect toRect(const ADMRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// What a test's init procedure does, reached through the dialog's user data.
struct InitHook {
  std::function<HostErr(ADMDialogRef)> init;
};

class DialogTest : public ::testing::Test {
 public:
  DialogTest() {
    manager.registerSuites([this](std::string name, int32_t, const void* suite) { suites[name] = suite; });
    dialogs = suite<ADMDialogSuite>(kADMDialogSuite);
    items = suite<ADMItemSuite>(kADMItemSuite);
    notifiers = suite<ADMNotifierSuite>(kADMNotifierSuite);
    trackers = suite<ADMTrackerSuite>(kADMTrackerSuite);
    drawers = suite<ADMDrawerSuite>(kADMDrawerSuite);
    lists = suite<ADMListSuite>(kADMListSuite);
    entries = suite<ADMEntrySuite>(kADMEntrySuite);
    manager.setEventSource(&user);
    current() = this;
  }
  ~DialogTest() override { current() = nullptr; }

  // The running test, for procedures, which are plain functions.
  static DialogTest*& current() {
    static DialogTest* test = nullptr;
    return test;
  }

  template <typename Suite>
  const Suite* suite(const std::string& name) {
    return static_cast<const Suite*>(suites.at(name));
  }

  // Runs dialog templateId modally with init (if any) as its init procedure; the scripted
  // user acts. Returns the run's result; a suite failure fails the test.
  int32_t run(int32_t templateId, std::function<HostErr(ADMDialogRef)> init = {}) {
    InitHook hook{std::move(init)};
    int32_t result = -1;
    const HostErr error = dialogs->modal(kPlugin, "test", templateId, 0, initThroughHook, &hook, 0, &result);
    EXPECT_EQ(error, kNoErr) << manager.lastError();
    return result;
  }

  static HostErr initThroughHook(ADMDialogRef dialog) {
    void* data = nullptr;
    current()->dialogs->getUserData(dialog, &data);
    auto* hook = static_cast<InitHook*>(data);
    return hook->init ? hook->init(dialog) : kNoErr;
  }

  // The item with this number, which the dialog must hold.
  ADMItemRef item(ADMDialogRef dialog, int32_t itemId) {
    ADMItemRef found = nullptr;
    EXPECT_EQ(dialogs->getItem(dialog, itemId, &found), kNoErr) << manager.lastError();
    return found;
  }

  DialogManager manager{[](HostPlugin plugin) { return plugin == kPlugin ? &testResources() : nullptr; }};
  std::map<std::string, const void*> suites;
  const ADMDialogSuite* dialogs = nullptr;
  const ADMItemSuite* items = nullptr;
  const ADMNotifierSuite* notifiers = nullptr;
  const ADMTrackerSuite* trackers = nullptr;
  const ADMDrawerSuite* drawers = nullptr;
  const ADMListSuite* lists = nullptr;
  const ADMEntrySuite* entries = nullptr;
  ScriptedDriver user;
};

}  // namespace tarquel::dialogs::test
