// The host's action manager: the events that plug-ins register with the typed keys of their
// values, the recording of runs into an action set, and the value sets that recording and
// playback hand across the plug-in boundary by handle. Its C face is suite().
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/actions/action_set.h"
#include "platform/actions/value.h"
#include "platform/sdk/action_manager_suite.h"

namespace tarquel::actions {

// One key of an event's dictionary, as the plug-in declared it.
struct KeyDeclaration {
  uint32_t key;
  std::string name;  // display name, may be empty
  ValueType type;
  bool shown;  // false: the plug-in's own bookkeeping, not shown to the user

  friend bool operator==(const KeyDeclaration&, const KeyDeclaration&) = default;
};

struct EventInfo {
  std::string name;  // unique among the registered events
  std::string displayName;
  int32_t version;
  int32_t flags;
  HostPlugin plugin;  // the plug-in that registered the event and receives its "Do Action"
  std::vector<KeyDeclaration> keys;  // in declaration order; empty for an event without keys
};

class ActionManager {
 public:
  // The C functions of suite() reach the manager through one static pointer: constructing a
  // manager sets it, destroying the manager clears it. Only one manager may live at a time;
  // constructing a second throws std::logic_error.
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // The "AI Action Manager Suite" over this manager; valid while the manager lives.
  const AIActionManagerSuite* suite() const;

  // The registered events, in registration order.
  std::vector<EventInfo> events() const;
  // The event of that name, or nullptr; the pointer stays valid while the manager lives.
  const EventInfo* findEvent(std::string_view name) const;

  bool isRecording() const { return recording_.has_value(); }
  // Starts a new action set of that name; throws std::logic_error while already recording.
  void startRecording(std::string name);
  // Ends the recording and returns the events recorded since startRecording, in order;
  // throws std::logic_error when not recording.
  ActionSet stopRecording();

  // A new value set holding the event's values, for a "Do Action" message; a key given twice
  // keeps the last value. Throws std::bad_alloc only. Pair it with releaseValues (or hold it
  // in a ScopedValues).
  HostActionParams makeValues(const RecordedEvent& event);
  // Disposes of a value set; a handle the manager does not hold (0, or one the plug-in has
  // deleted already) is ignored.
  void releaseValues(HostActionParams values);

  // Nullopt when the event is registered and each of its values has a key and type that the
  // event declares; otherwise a message naming the event and the fault. A key that the same
  // plug-in declares hidden in any of its events is accepted on all of them, with that type:
  // it is the plug-in's own bookkeeping, recorded with every event.
  std::optional<std::string> checkAgainstRegistration(const RecordedEvent& event) const;

 private:
  friend struct SuiteFunctions;
  using ValueList = std::vector<std::pair<uint32_t, Value>>;

  // A handle not in use by any dictionary or value set, never 0.
  uint32_t newHandle();
  const KeyDeclaration* findDeclaration(const EventInfo& event, uint32_t key) const;

  static ActionManager* current_;

  std::deque<EventInfo> events_;  // a deque, so that findEvent's pointers stay valid
  std::map<HostActionDictionary, std::vector<KeyDeclaration>> dictionaries_;
  std::map<HostActionParams, ValueList> valueSets_;
  uint32_t lastHandle_ = 0;
  std::optional<ActionSet> recording_;
};

// Owns one value set of makeValues and releases it when it goes out of scope.
class ScopedValues {
 public:
  ScopedValues(ActionManager& manager, const RecordedEvent& event)
      : manager_(manager), handle_(manager.makeValues(event)) {}
  ~ScopedValues() { manager_.releaseValues(handle_); }
  ScopedValues(const ScopedValues&) = delete;
  ScopedValues& operator=(const ScopedValues&) = delete;

  HostActionParams handle() const { return handle_; }

 private:
  ActionManager& manager_;
  HostActionParams handle_;
};

}  // namespace tarquel::actions
