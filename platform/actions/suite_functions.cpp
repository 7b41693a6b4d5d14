// The C functions of the "AI Action Manager Suite". Each runs on the current manager (the
// static pointer that ActionManager sets) and turns every exception into an error code, so
// that nothing is thrown across the plug-in boundary.
#include <algorithm>
#include <new>

#include "platform/actions/action_manager.h"

namespace tarquel::actions {

// A plug-in declares an event with newDictionary, addKey and registerEvent, and records one with
// newValues, the setters and recordEvent. Handles are looked up in the manager's maps on each
// call, so one that was deleted or never given yields kBadParameterErr.
struct SuiteFunctions {
  // Runs body on the current manager; kBadParameterErr when there is none.
  template <typename Body>
  static HostErr guarded(Body body) noexcept {
    // The function is noexcept, so an exception that got past these handlers would end the
    // process. bad_alloc has to be caught before the catch-all to keep its own code.
    try {
      if (ActionManager::current_ == nullptr) return kBadParameterErr;
      return body(*ActionManager::current_);
    } catch (const std::bad_alloc&) {
      return kOutOfMemoryErr;
    } catch (...) {
      return kBadParameterErr;
    }
  }

  static HostErr newDictionary(HostActionDictionary* dictionary) {
    return guarded([&](ActionManager& m) -> HostErr {
      if (dictionary == nullptr) return kBadParameterErr;
      // The caller's variable is written only after the map holds the new entry, so a failed
      // allocation leaves it untouched.
      const HostActionDictionary handle = m.newHandle();
      m.dictionaries_.emplace(handle, std::vector<KeyDeclaration>{});
      *dictionary = handle;
      return kNoErr;
    });
  }

  static HostErr deleteDictionary(HostActionDictionary dictionary) {
    return guarded([&](ActionManager& m) -> HostErr {
      // erase returns the number of entries removed, so deleting the same handle twice gives
      // kNoErr and then kBadParameterErr.
      return m.dictionaries_.erase(dictionary) == 1 ? kNoErr : kBadParameterErr;
    });
  }

  static HostErr addKey(HostActionDictionary dictionary, uint32_t key, const char* name,
                        uint32_t type, HostBool32 shown) {
    return guarded([&](ActionManager& m) -> HostErr {
      auto it = m.dictionaries_.find(dictionary);
      const std::optional<ValueType> valueType = typeFromCode(type);
      if (it == m.dictionaries_.end() || name == nullptr || !valueType) return kBadParameterErr;
      auto& keys = it->second;
      // A key can be declared once per dictionary; a repeat is refused and the first declaration
      // stays, whereas set replaces the old value.
      if (std::any_of(keys.begin(), keys.end(), [&](const auto& d) { return d.key == key; })) {
        return kBadParameterErr;
      }
      keys.push_back({key, name, *valueType, shown != 0});
      return kNoErr;
    });
  }

  static HostErr registerEvent(const char* eventName, const char* displayName, int32_t version,
                               int32_t flags, HostActionCallbackProc, HostPlugin plugin, void*,
                               HostActionDictionary dictionary) {
    return guarded([&](ActionManager& m) -> HostErr {
      auto it = m.dictionaries_.find(dictionary);
      // The null test must come before *eventName is read and before findEvent gets the name.
      // Event names are unique within the manager.
      if (it == m.dictionaries_.end() || eventName == nullptr || *eventName == '\0' ||
          displayName == nullptr || m.findEvent(eventName) != nullptr) {
        return kBadParameterErr;
      }
      // The key list is not moved out, so the dictionary keeps its keys and stays until
      // deleteDictionary erases it.
      m.events_.push_back({eventName, displayName, version, flags, plugin, it->second});
      return kNoErr;
    });
  }

  static HostErr isRecording(HostBool32* recording) {
    return guarded([&](ActionManager& m) -> HostErr {
      if (recording == nullptr) return kBadParameterErr;
      *recording = m.isRecording() ? 1 : 0;
      return kNoErr;
    });
  }

  static HostErr newValues(HostActionParams* values) {
    return guarded([&](ActionManager& m) -> HostErr {
      if (values == nullptr) return kBadParameterErr;
      const HostActionParams handle = m.newHandle();
      m.valueSets_.emplace(handle, ActionManager::ValueList{});
      *values = handle;
      return kNoErr;
    });
  }

  static HostErr deleteValues(HostActionParams values) {
    return guarded([&](ActionManager& m) -> HostErr {
      return m.valueSets_.erase(values) == 1 ? kNoErr : kBadParameterErr;
    });
  }

  // All four setters end here. Setting a key again replaces the whole Value in its old place: A,
  // B, then A again leaves the order A, B with the new A. Type and unit go with it, so setReal
  // after setUnitReal leaves no unit.
  static HostErr set(HostActionParams values, uint32_t key, const Value& value) {
    return guarded([&](ActionManager& m) -> HostErr {
      auto it = m.valueSets_.find(values);
      if (it == m.valueSets_.end()) return kBadParameterErr;
      auto& list = it->second;
      auto old =
          std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.first == key; });
      if (old != list.end()) {
        old->second = value;
      } else {
        list.emplace_back(key, value);
      }
      return kNoErr;
    });
  }

  static HostErr setInteger(HostActionParams values, uint32_t key, int32_t value) {
    return set(values, key, Value::integer(value));
  }

  static HostErr setBoolean(HostActionParams values, uint32_t key, HostBool32 value) {
    return set(values, key, Value::boolean(value != 0));
  }

  static HostErr setUnitReal(HostActionParams values, uint32_t key, uint32_t unit, float value) {
    // The unit is checked before the manager or the handle is looked at, so a bad unit never
    // changes the set.
    if (!isKnownUnit(unit)) return kBadParameterErr;
    return set(values, key, Value::real(value, unit));
  }

  static HostErr setReal(HostActionParams values, uint32_t key, float value) {
    return set(values, key, Value::real(value));
  }

  // Runs read on the value of key in the set, once the set and key are found and the value
  // is of the given type.
  template <typename Read>
  static HostErr get(HostActionParams values, uint32_t key, ValueType type, Read read) {
    // The error tells how far the search got: kBadParameterErr for an unknown set, kNotFoundErr
    // for a missing key, kWrongTypeErr for another type. Nothing is converted, so getReal on a
    // long fails. The type test also ensures that std::get in read finds the alternative it asks
    // for.
    return guarded([&](ActionManager& m) -> HostErr {
      auto it = m.valueSets_.find(values);
      if (it == m.valueSets_.end()) return kBadParameterErr;
      const auto& list = it->second;
      auto found =
          std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.first == key; });
      if (found == list.end()) return kNotFoundErr;
      if (found->second.type() != type) return kWrongTypeErr;
      return read(found->second);
    });
  }

  static HostErr getInteger(HostActionParams values, uint32_t key, int32_t* value) {
    // Tested ahead of the lookup, so a null pointer gives kBadParameterErr even when the key is
    // missing too.
    if (value == nullptr) return kBadParameterErr;
    return get(values, key, ValueType::Long, [&](const Value& v) -> HostErr {
      *value = std::get<int32_t>(v.number);
      return kNoErr;
    });
  }

  static HostErr getBoolean(HostActionParams values, uint32_t key, HostBool32* value) {
    if (value == nullptr) return kBadParameterErr;
    return get(values, key, ValueType::Bool, [&](const Value& v) -> HostErr {
      *value = std::get<bool>(v.number) ? 1 : 0;
      return kNoErr;
    });
  }

  static HostErr getReal(HostActionParams values, uint32_t key, float* value) {
    if (value == nullptr) return kBadParameterErr;
    // A real that was set with a unit is read here as well; only its number is returned.
    return get(values, key, ValueType::Real, [&](const Value& v) -> HostErr {
      *value = std::get<float>(v.number);
      return kNoErr;
    });
  }

  static HostErr getUnitReal(HostActionParams values, uint32_t key, uint32_t* unit, float* value) {
    if (unit == nullptr || value == nullptr) return kBadParameterErr;
    // A real set without a unit is reported as kActionUnitNone, so the caller cannot tell it from
    // one set with that unit explicitly.
    return get(values, key, ValueType::Real, [&](const Value& v) -> HostErr {
      *unit = v.unit.value_or(kActionUnitNone);
      *value = std::get<float>(v.number);
      return kNoErr;
    });
  }

  static HostErr recordEvent(const char* eventName, int32_t dialogStatus, HostActionParams values) {
    return guarded([&](ActionManager& m) -> HostErr {
      auto it = m.valueSets_.find(values);
      if (it == m.valueSets_.end() || eventName == nullptr) return kBadParameterErr;
      // The handle and the event name are checked even when nothing is being recorded, so a wrong
      // call fails the same way in both states.
      if (m.findEvent(eventName) == nullptr) return kNotFoundErr;
      if (m.recording_) m.recording_->events.push_back({eventName, dialogStatus, it->second});
      return kNoErr;
    });
  }

  // Filled by position: the entries must stay in the order of the members of AIActionManagerSuite,
  // because callers reach each function through its slot.
  static constexpr AIActionManagerSuite table{
      newDictionary, deleteDictionary, addKey,      registerEvent, isRecording, newValues,
      deleteValues,  setInteger,       setBoolean,  setUnitReal,   setReal,     getInteger,
      getBoolean,    getReal,          getUnitReal, recordEvent};
};

// Every manager returns the same static table, which stays valid for the whole program. Its
// functions act on the current manager, not on the one suite was called on.
const AIActionManagerSuite* ActionManager::suite() const { return &SuiteFunctions::table; }

}  // namespace tarquel::actions
