// What a recording holds: the events recorded, in order, each with its values.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/actions/value.h"

namespace tarquel::actions {

struct RecordedEvent {
  std::string event;     // the registered event name, e.g. "ai_plugin_tarquel_straighten"
  int32_t dialogStatus;  // kActionDialogOn, kActionDialogNone, or what the plug-in recorded
  std::vector<std::pair<uint32_t, Value>> values;  // keys with their values, in recorded order

  friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
};

struct ActionSet {
  std::string name;
  std::vector<RecordedEvent> events;

  friend bool operator==(const ActionSet&, const ActionSet&) = default;
};

}  // namespace tarquel::actions
