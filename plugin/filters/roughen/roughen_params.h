// The parameters of "Roughen...", as the host's parameter block keeps them. The four flags
// share one 32-bit slot; each is 0 for off and anything else for on.
#pragma once

#include <cstddef>
#include <cstdint>

// Direction modes of `angleType`. Any other value moves as Fixed does.
inline constexpr int32_t kAngleTangent = 1;
inline constexpr int32_t kAngleCentre = 2;
inline constexpr int32_t kAngleFixed = 3;

struct RoughenParams {
  float size;           // the largest distance a sample moves, in points
  float detail;         // spacing of the sampling grid and size of one noise cell, in points
  int32_t angleType;    // kAngleTangent, kAngleCentre or kAngleFixed
  float angleOffset;    // Fixed: direction of the move in degrees, counter-clockwise from +x
  uint8_t centreVaries;  // Centre: scale the move by the distance from the centre
  uint8_t smooth;        // rebuild with curves instead of straight lines
  uint8_t preview;       // the dialog's "Preview" box
  uint8_t selected;      // results stay selected; when off each rewritten path is deselected
  int32_t dialogX;       // the dialog's last position; -1 = not yet placed
  int32_t dialogY;
};
static_assert(sizeof(RoughenParams) == 28);
static_assert(offsetof(RoughenParams, angleType) == 8 && offsetof(RoughenParams, centreVaries) == 16 &&
              offsetof(RoughenParams, selected) == 19 && offsetof(RoughenParams, dialogX) == 20 &&
              offsetof(RoughenParams, dialogY) == 24);

inline constexpr RoughenParams kDefaultRoughenParams{100.0f, 3.0f, kAngleFixed, 90.0f, 0, 0, 1, 1, -1, -1};
