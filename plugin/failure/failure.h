// The failure model of the plug-in: 32-bit codes thrown as KError and caught only by the
// message handlers, which end in the error alert. A failed internal check (an index out of
// range, a broken precondition; plugin/geometry/check.h) is 1010; host error codes travel the
// same way. Below the geometry: every layer of the plug-in throws these.
#pragma once

#include <cstdint>
#include <exception>

inline constexpr int32_t kInternalCheckFailure = 1010;
// A filter parameter that no dialog produces (from an edited action file): the filter refuses
// to run rather than divide by zero or sample without end.
inline constexpr int32_t kBadParameterCode = 1011;
// A result path with more anchors than a path object holds: it is not written.
inline constexpr int32_t kPathTooLongCode = 1012;
// A run that would take more samples, cells, placements or grid lines than the filter allows:
// the paths are too large for its settings (tiny cells on a long path, a drawing scaled far
// up). Nothing is changed.
inline constexpr int32_t kTooMuchWorkCode = 1013;
// A closed path too short for Roulette's shape, which is scaled to the path's own length, to
// roll on.
inline constexpr int32_t kLoopTooSmallCode = 1014;

class KError : public std::exception {
 public:
  explicit KError(int32_t code) : code_(code) {}
  int32_t code() const { return code_; }
  const char* what() const noexcept override { return "Tarquel error code"; }

 private:
  int32_t code_;
};

// Throws KError(code). The one place to set a breakpoint for every failure.
[[noreturn]] void throwCode(int32_t code);

// Throws a non-zero host error code; does nothing for 0.
inline void checkHost(int32_t error) {
  if (error != 0) throwCode(error);
}
