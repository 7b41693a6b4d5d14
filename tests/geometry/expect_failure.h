// Checks for the plug-in's failure model: a refusal throws KError with its code, a failed
// internal check KError 1010.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "plugin/geometry/check.h"

// One call that must fail its internal check, named for the failure it provokes.
struct FailureCase {
  std::string name;
  std::function<void()> call;
};

// Success when call throws KError with the code; otherwise says what happened instead.
inline ::testing::AssertionResult throwsCode(int32_t code, const std::function<void()>& call) {
  try {
    call();
  } catch (const KError& e) {
    if (e.code() == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "threw KError " << e.code() << " instead of " << code;
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << "threw " << e.what() << " instead of KError " << code;
  }
  return ::testing::AssertionFailure() << "returned normally instead of throwing KError " << code;
}

// Success when call throws KError with code 1010; otherwise says what happened instead.
inline ::testing::AssertionResult failsInternalCheck(const std::function<void()>& call) {
  return throwsCode(kInternalCheckFailure, call);
}

// For INSTANTIATE_TEST_SUITE_P over FailureCase tables: the case's name.
inline std::string failureCaseName(const ::testing::TestParamInfo<FailureCase>& info) {
  return info.param.name;
}
