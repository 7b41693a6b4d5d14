/*
 * Translates between a filter's raw record and the host's keyed values. Both directions walk the
 * event's keys and the descriptor's offsets side by side, and the key's type decides how many
 * bytes move and which host call is used. Recording does nothing unless the host is recording, and
 * it owns the value set it creates. Reading fills a record that belongs to the caller, from values
 * that stay the host's.
 */
#include "plugin/host/recorded_values.h"

#include <cstring>

#include "plugin/failure/failure.h"
#include "plugin/geometry/check.h"
#include "plugin/host/suites.h"

namespace {
// Disposes of a value set on every path out of its scope.
class ValuesGuard {
 public:
  explicit ValuesGuard(HostActionParams values) : values_(values) {}
  // Two guards on one value set would delete it twice, so copying is ruled out.
  ValuesGuard(const ValuesGuard&) = delete;
  ValuesGuard& operator=(const ValuesGuard&) = delete;
  ~ValuesGuard() { sActionManager()->deleteValues(values_); }

 private:
  HostActionParams values_;
};

// T must have the size of the field at that offset: nothing here can check it, and a wider type
// would read into the next field.
template <typename T>
T fieldAt(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

template <typename T>
void setFieldAt(void* record, size_t offset, T value) {
  std::memcpy(static_cast<char*>(record) + offset, &value, sizeof value);
}

// A real field as the key records it, and back. A scale of 1 leaves the value exactly as it is
// (a NaN keeps its bits).
float recorded(const ActionKey& key, float field) { return key.recordedScale == 1 ? field : field * key.recordedScale; }
// Undoes recorded(): with a scale of 100, a field of 0.25 is recorded as 25 and comes back as
// 0.25.
float fromRecorded(const ActionKey& key, float value) {
  return key.recordedScale == 1 ? value : value / key.recordedScale;
}

const ActionEvent& eventOf(const FilterDescriptor& filter) {
  const ActionEvent* event = actionEventFor(filter.number);
  // Equal counts keep the index into keyOffsets within range in the loops below.
  check(event != nullptr && event->keys.size() == filter.keyOffsets.size());
  return *event;
}
}  // namespace

void recordAction(const FilterDescriptor& filter, const void* record) {
  const AIActionManagerSuite* actions = sActionManager();
  if (actions == nullptr) return;
  HostBool32 recording = 0;
  checkHost(actions->isRecording(&recording));
  if (!recording) return;
  HostActionParams values = 0;
  checkHost(actions->newValues(&values));
  if (values == 0) return;
  // Placed directly after the set is known to exist, so that a throw from any later host call
  // still deletes it, as does the normal return after recordEvent.
  const ValuesGuard guard(values);
  checkHost(actions->setInteger(values, kFilterKey, filter.number));
  const ActionEvent& event = eventOf(filter);
  for (size_t i = 0; i < event.keys.size(); ++i) {
    const ActionKey& key = event.keys[i];
    const size_t offset = filter.keyOffsets[i];
    if (key.type == kActionTypeLong) {
      checkHost(actions->setInteger(values, key.key, fieldAt<int32_t>(record, offset)));
    } else if (key.type == kActionTypeBool) {
      checkHost(actions->setBoolean(values, key.key, fieldAt<uint8_t>(record, offset) != 0));
    } else {
      checkHost(actions->setUnitReal(values, key.key, key.unit, recorded(key, fieldAt<float>(record, offset))));
    }
  }
  checkHost(actions->recordEvent(event.eventName, filter.dialogStatus, values));
}

// A throw partway leaves the earlier fields already overwritten; doAction then drops the whole
// record.
void readRecordedValues(const FilterDescriptor& filter, HostActionParams values, void* record) {
  const AIActionManagerSuite* actions = sActionManager();
  check(actions != nullptr);
  const ActionEvent& event = eventOf(filter);
  for (size_t i = 0; i < event.keys.size(); ++i) {
    const ActionKey& key = event.keys[i];
    const size_t offset = filter.keyOffsets[i];
    if (key.type == kActionTypeLong) {
      int32_t v = 0;
      checkHost(actions->getInteger(values, key.key, &v));
      setFieldAt(record, offset, v);
    } else if (key.type == kActionTypeBool) {
      HostBool32 v = 0;
      checkHost(actions->getBoolean(values, key.key, &v));
      // Any non-zero host value is stored as exactly 1, so the byte is valid for a bool field.
      setFieldAt<uint8_t>(record, offset, v != 0 ? 1 : 0);
    } else {
      float v = 0;
      checkHost(actions->getReal(values, key.key, &v));
      setFieldAt(record, offset, fromRecorded(key, v));
    }
  }
}
