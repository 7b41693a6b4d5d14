/*
 * Keeps the registered events, the recording in progress and the value sets handed out by handle,
 * and checks recorded events against the registry. Value sets and dictionaries draw on one range
 * of handles, so a number in use by one is not given to the other. A check finds the event first
 * and then a declaration for each key. Starting and stopping a recording must alternate.
 */
#include "platform/actions/action_manager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/actions/four_char_code.h"

namespace tarquel::actions {

ActionManager* ActionManager::current_ = nullptr;

ActionManager::ActionManager() {
  // When this throws, the destructor does not run for the second manager, so current_ still points
  // at the first.
  if (current_ != nullptr) throw std::logic_error("another action manager is active");
  current_ = this;
}

ActionManager::~ActionManager() { current_ = nullptr; }

std::vector<EventInfo> ActionManager::events() const { return {events_.begin(), events_.end()}; }

const EventInfo* ActionManager::findEvent(std::string_view name) const {
  auto it = std::find_if(events_.begin(), events_.end(),
                         [&](const EventInfo& e) { return e.name == name; });
  return it == events_.end() ? nullptr : &*it;
}

void ActionManager::startRecording(std::string name) {
  if (recording_) throw std::logic_error("the action manager is already recording");
  recording_ = ActionSet{std::move(name), {}};
}

ActionSet ActionManager::stopRecording() {
  if (!recording_) throw std::logic_error("the action manager is not recording");
  ActionSet set = std::move(*recording_);
  // A moved-from optional still holds a value; without the reset, isRecording() would stay true
  // and the next start would throw.
  recording_.reset();
  return set;
}

HostActionParams ActionManager::makeValues(const RecordedEvent& event) {
  ValueList values;
  for (const auto& [key, value] : event.values) {
    // The key is captured by copy: clang before 16 cannot capture a structured binding.
    auto it = std::find_if(values.begin(), values.end(), [k = key](const auto& v) { return v.first == k; });
    if (it != values.end()) {
      // The key keeps its first position and takes the later value: a=1, b=2, a=3 becomes a=3,
      // b=2.
      it->second = value;
    } else {
      values.emplace_back(key, value);
    }
  }
  const HostActionParams handle = newHandle();
  valueSets_.emplace(handle, std::move(values));
  return handle;
}

void ActionManager::releaseValues(HostActionParams values) { valueSets_.erase(values); }

// The event's own declaration wins, shown or hidden. Failing that, the first hidden one among the
// same plug-in's events counts, in registration order; a shown key of another event does not.
const KeyDeclaration* ActionManager::findDeclaration(const EventInfo& event, uint32_t key) const {
  auto own = std::find_if(event.keys.begin(), event.keys.end(),
                          [&](const KeyDeclaration& d) { return d.key == key; });
  if (own != event.keys.end()) return &*own;
  for (const EventInfo& other : events_) {
    if (other.plugin != event.plugin) continue;
    for (const KeyDeclaration& d : other.keys) {
      if (d.key == key && !d.shown) return &d;
    }
  }
  return nullptr;
}

// Stops at the first fault, in the order of the values. A registered event without values passes.
std::optional<std::string> ActionManager::checkAgainstRegistration(
    const RecordedEvent& event) const {
  const EventInfo* info = findEvent(event.event);
  if (info == nullptr) return "event \"" + event.event + "\" is not registered";
  for (const auto& [key, value] : event.values) {
    const KeyDeclaration* declaration = findDeclaration(*info, key);
    if (declaration == nullptr) {
      return "key " + describeCode(key) + " is not a key of event \"" + event.event + "\"";
    }
    // Types must match exactly: a long is not accepted for a key declared real.
    if (declaration->type != value.type()) {
      return "key " + describeCode(key) + " of event \"" + event.event + "\" holds a " +
             std::string(typeName(value.type())) + ", but is declared " +
             std::string(typeName(declaration->type));
    }
  }
  return std::nullopt;
}

// Counts upwards, so a released number is not reused until the counter wraps. After 4294967295 it
// reaches 0, which is skipped, as are numbers still held.
uint32_t ActionManager::newHandle() {
  do {
    ++lastHandle_;
  } while (lastHandle_ == 0 || dictionaries_.count(lastHandle_) != 0 ||
           valueSets_.count(lastHandle_) != 0);
  return lastHandle_;
}

}  // namespace tarquel::actions
