// Failures inside the plug-in: 32-bit codes thrown as KError and caught only by the message
// handlers. A failed internal check (an index out of range, a broken precondition) is 1010;
// host error codes travel the same way.
#pragma once

#include <cstdint>
#include <exception>

inline constexpr int32_t kInternalCheckFailure = 1010;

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

// Throws the internal-check failure 1010 when the condition does not hold.
inline void check(bool condition) {
  if (!condition) throwCode(kInternalCheckFailure);
}

// Throws a non-zero host error code; does nothing for 0.
inline void checkHost(int32_t error) {
  if (error != 0) throwCode(error);
}
