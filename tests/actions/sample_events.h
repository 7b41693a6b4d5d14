// Registers three events the way the plug-in does at start-up: one dictionary, first given
// the hidden key 'fltr', receives the first event's keys; after each registration it is
// deleted and a new empty one is made for the next event.
#pragma once

#include "platform/sdk/action_manager_suite.h"

namespace tarquel::actions::sample {

constexpr HostPlugin kPlugin = 41;

constexpr uint32_t kFltr = HOST_FOURCC('f', 'l', 't', 'r');
constexpr uint32_t kCrci = HOST_FOURCC('c', 'r', 'c', 'i');
constexpr uint32_t kCrsy = HOST_FOURCC('c', 'r', 's', 'y');
constexpr uint32_t kCrvx = HOST_FOURCC('c', 'r', 'v', 'x');
constexpr uint32_t kStdg = HOST_FOURCC('s', 't', 'd', 'g');

constexpr const char* kCrenellate = "ai_plugin_tarquel_crenellate";
constexpr const char* kReversePath = "ai_plugin_tarquel_reversepath";
constexpr const char* kStraighten = "ai_plugin_tarquel_straighten";

// The first error of the suite, kNoErr when all three events are registered.
inline HostErr registerSampleEvents(const AIActionManagerSuite& s, HostPlugin plugin = kPlugin) {
  HostActionDictionary d = 0;
  HostErr err = s.newDictionary(&d);
  if (err == kNoErr) err = s.addKey(d, kFltr, "", kActionTypeLong, 0);
  if (err == kNoErr) err = s.addKey(d, kCrci, "Crenellate type ", kActionTypeLong, 1);
  if (err == kNoErr) err = s.addKey(d, kCrsy, "Scale Y  ", kActionTypeReal, 1);
  if (err == kNoErr) err = s.addKey(d, kCrvx, "Vary scale x ", kActionTypeBool, 1);
  if (err == kNoErr)
    err = s.registerEvent(kCrenellate, "Crenellate", 1, 0, nullptr, plugin, nullptr, d);
  if (err == kNoErr) err = s.deleteDictionary(d);
  if (err == kNoErr) err = s.newDictionary(&d);
  if (err == kNoErr)
    err = s.registerEvent(kReversePath, "Reverse Path filter ", 1, 0, nullptr, plugin, nullptr, d);
  if (err == kNoErr) err = s.deleteDictionary(d);
  if (err == kNoErr) err = s.newDictionary(&d);
  if (err == kNoErr) err = s.addKey(d, kStdg, "Degree ", kActionTypeReal, 1);
  if (err == kNoErr)
    err = s.registerEvent(kStraighten, "Straighten filter", 1, 0, nullptr, plugin, nullptr, d);
  if (err == kNoErr) err = s.deleteDictionary(d);
  return err;
}

}  // namespace tarquel::actions::sample
