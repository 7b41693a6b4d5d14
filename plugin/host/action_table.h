// The seven action events and the keys of their recorded values, in the order they are
// registered, recorded and read back.
#pragma once

#include <cstdint>
#include <span>

#include "platform/sdk/action_manager_suite.h"

// Which filter a recorded action runs: the value recorded under the key 'fltr'.
enum FilterNumber : int32_t {
  kCrenellateNumber = 1,
  kRoughenNumber = 2,
  kReversePathNumber = 3,
  kRouletteNumber = 4,
  kSimplifyNumber = 5,
  kSmoothNumber = 6,
  kStraightenNumber = 7,
};

inline constexpr uint32_t kFilterKey = HOST_FOURCC('f', 'l', 't', 'r');

struct ActionKey {
  uint32_t key;       // four-character code
  uint32_t type;      // kActionTypeLong, kActionTypeReal or kActionTypeBool
  int32_t nameIndex;  // display name: string 17000 + nameIndex
  // A real is recorded as its record field times recordedScale, with this unit, and read back
  // divided by it (Straighten's fraction is recorded in per cent, as an angle).
  float recordedScale = 1;
  uint32_t unit = kActionUnitNone;
};

struct ActionEvent {
  const char* eventName;
  int32_t displayIndex;  // display name: string 17000 + displayIndex
  FilterNumber filterNumber;
  std::span<const ActionKey> keys;
};

// In the order of registration.
extern const ActionEvent kActionEvents[7];

// The event of a filter number; null for a number no filter has.
const ActionEvent* actionEventFor(int32_t filterNumber);
