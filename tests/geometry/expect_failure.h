// Checks for the plug-in's failure model: a failed internal check throws KError 1010.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "plugin/geometry/check.h"

// One call that must fail its internal check, named for the failure it provokes.
struct FailureCase {
  std::string name;
  std::function<void()> call;
};

// Success when call throws KError with code 1010; otherwise says what happened instead.
inline ::testing::AssertionResult failsInternalCheck(const std::function<void()>& call) {
  try {
    call();
  } catch (const KError& e) {
    if (e.code() == kInternalCheckFailure) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "threw KError " << e.code() << " instead of 1010";
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "threw " << e.what() << " instead of KError 1010";
  }
  return ::testing::AssertionFailure() << "returned normally instead of throwing KError 1010";
}

// For INSTANTIATE_TEST_SUITE_P over FailureCase tables: the case's name.
inline std::string failureCaseName(const ::testing::TestParamInfo<FailureCase>& info) {
  return info.param.name;
}
