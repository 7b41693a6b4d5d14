/*
 * Fills and empties the global table of suite pointers through which the plug-in calls the host.
 * Both functions walk names and slots by one shared index, and a null slot is the sole record that
 * a suite is not held.
 */
#include "plugin/host/suites.h"


// Row order must match SuiteSlot, because suiteAt casts a slot by its index alone: the action
// manager's row has index 10, the value of kSlotActionManager.
const SuiteTableEntry kSuiteTable[kSuiteCount] = {
    {"ADM Basic Suite", 2},         {"ADM Dialog Suite", 10},      {"ADM Dialog Group Suite", 1},
    {"ADM Drawer Suite", 6},        {"ADM Entry Suite", 2},        {"ADM Icon Suite", 1},
    {"ADM Item Suite", 7},          {"ADM List Suite", 1},         {"ADM Notifier Suite", 2},
    {"ADM Tracker Suite", 2},       {"AI Action Manager Suite", 3}, {"AI Art Suite", 13},
    {"AI Block Suite", 2},          {"AI Document Suite", 10},     {"AI Document View Suite", 9},
    {"AI Filter Suite", 2},         {"AI Group Suite", 3},         {"AI Layer Suite", 11},
    {"AI Matching Art Suite", 5},   {"AI MdMemory Suite", 1},      {"AI Menu Suite", 8},
    {"AI Notifier Suite", 2},       {"AI Path Suite", 7},          {"AI Path Style Suite", 9},
    {"AI Preference Suite", 4},     {"AI Random Suite", 3},        {"AI Undo Suite", 4},
    {"SP Access Suite", 3},         {"SP Blocks Suite", 2},        {"SP Suites Suite", 2},
    {"SP Runtime Suite", 5},
};

const void* gSuites[kSuiteCount] = {};

HostErr acquireSuites(const SPBasicSuite* basic) {
  for (int i = 0; i < kSuiteCount; ++i) {
    const HostErr error = basic->acquireSuite(kSuiteTable[i].name, kSuiteTable[i].version, &gSuites[i]);
    if (error != kNoErr) {
      // Drops anything the failed call left here, since releaseSuites gives back each slot that is
      // not null.
      gSuites[i] = nullptr;
      if (i != kSlotActionManager) return error;
    }
  }
  return kNoErr;
}

HostErr releaseSuites(const SPBasicSuite* basic) {
  for (int i = 0; i < kSuiteCount; ++i) {
    if (gSuites[i] == nullptr) continue;
    const HostErr error = basic->releaseSuite(kSuiteTable[i].name, kSuiteTable[i].version);
    // The slot keeps its pointer, so a later call starts again at this suite.
    if (error != kNoErr) return error;
    gSuites[i] = nullptr;
  }
  return kNoErr;
}
