// The parameters of "Straighten...", as the host's parameter block keeps them.
#pragma once

#include <cstddef>
#include <cstdint>

struct StraightenParams {
  float degree;     // fraction of straightening, 0 to 1; shown and recorded in per cent (below)
  uint8_t preview;  // the dialog's preview box: 0 off, anything else on
  int32_t dialogX;  // the dialog's last position; -1 = not yet placed
  int32_t dialogY;
};
static_assert(sizeof(StraightenParams) == 16);
static_assert(offsetof(StraightenParams, preview) == 4 && offsetof(StraightenParams, dialogX) == 8 &&
              offsetof(StraightenParams, dialogY) == 12);

inline constexpr StraightenParams kDefaultStraightenParams{1.0f, 1, -1, -1};

// The degree is a fraction; the dialog shows it, and a recorded action keeps it, times this:
// in per cent.
inline constexpr float kStraightenPercent = 100;
