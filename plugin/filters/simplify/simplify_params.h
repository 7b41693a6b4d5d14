// The parameters of "Simplify...", as the host's parameter block keeps them.
#pragma once

#include <cstddef>
#include <cstdint>

struct SimplifyParams {
  // The fitting tolerance in squared units (a fit holds while every sample lies closer than
  // its square root) and five times the sampling step. The dialog offers 1 to 25.
  float error;
  uint8_t preview;  // the dialog's preview box: 0 off, anything else on
  int32_t dialogX;  // the dialog's last position; -1 = not yet placed
  int32_t dialogY;
};
static_assert(sizeof(SimplifyParams) == 16);
static_assert(offsetof(SimplifyParams, preview) == 4 && offsetof(SimplifyParams, dialogX) == 8 &&
              offsetof(SimplifyParams, dialogY) == 12);

inline constexpr SimplifyParams kDefaultSimplifyParams{5.0f, 1, -1, -1};
