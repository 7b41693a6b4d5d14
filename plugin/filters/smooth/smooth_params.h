// The parameters of "Smooth...", as the host's parameter block keeps them.
#pragma once

#include <cstddef>
#include <cstdint>

struct SmoothParams {
  // Half-width of the averaging window along the path, in points. The dialog offers 0 to 100.
  float radius;
  uint8_t preview;  // the dialog's preview box: 0 off, anything else on
  int32_t dialogX;  // the dialog's last position; -1 = not yet placed
  int32_t dialogY;
};
static_assert(sizeof(SmoothParams) == 16);
static_assert(offsetof(SmoothParams, preview) == 4 && offsetof(SmoothParams, dialogX) == 8 &&
              offsetof(SmoothParams, dialogY) == 12);

inline constexpr SmoothParams kDefaultSmoothParams{10.0f, 1, -1, -1};
