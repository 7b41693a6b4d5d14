/*
 * Holds the one copy of the suite pointers that the kit works with and turns host error codes into
 * exceptions.
 */
#include "platform/sdk/kit/adm_kit_suites.h"

namespace {

ADMKitSuites gSuites;

}  // namespace

void setADMKitSuites(const ADMKitSuites& suites) { gSuites = suites; }

const ADMKitSuites& admKitSuites() {
  if (gSuites.dialog == nullptr || gSuites.item == nullptr) throw HostErr{kSuiteNotFoundErr};
  return gSuites;
}

void admCheck(HostErr error) {
  if (error != kNoErr) throw error;
}
