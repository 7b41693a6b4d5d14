// The filters' cores on random paths and random parameter records, as filter_input.h runs
// them. A filter may refuse with kBadParameterCode, kPathTooLongCode, kTooMuchWorkCode or
// kLoopTooSmallCode (a loop too small for Roulette to roll on); it must never crash or hang,
// and never fail an internal check on a record that its dialog can give.
#include <cstddef>
#include <cstdint>

#include "plugin/geometry/check.h"
#include "tests/fuzz/filter_input.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  bool checksMustHold = false;
  try {
    tarquel::fuzz::runFilterInput(data, size, checksMustHold);
  } catch (const KError& e) {
    if (e.code() == kInternalCheckFailure && checksMustHold) tarquel::fuzz::broken("no internal check fails on valid input");
    const bool expected = e.code() == kBadParameterCode || e.code() == kPathTooLongCode ||
                          e.code() == kTooMuchWorkCode || e.code() == kLoopTooSmallCode ||
                          e.code() == kInternalCheckFailure;
    tarquel::fuzz::require(expected, "a filter fails only with its own codes");
  }
  return 0;
}
