// RouletteParams: the parameters of "Roulette...", as the host's parameter block keeps them:
// fourteen 32-bit words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sdk/types.h"

struct RouletteParams {
  int32_t curveType;       // rolling shape: 1 circle, 2 crescent, 3 the selected item (itemArt)
  float size;              // wanted perimeter of the shape, 10 to 500 (on a closed path a whole
                           // number of turns fits instead)
  float startPtOnCurve;    // the outline point touching the path's start, as a fraction of the
                           // perimeter from the start of the shape's first curve; 0 <= v < 1
  uint8_t ptOnRoulette;    // the traced point lies on the outline at offset (else at x, y)
  float offset;            // with ptOnRoulette: the traced point's fraction of the perimeter
  float x;                 // without ptOnRoulette: the traced point in the shape's unit frame
  float y;
  uint8_t flip;            // roll on the other side of the path
  int32_t repetitions;     // how often the path is traversed; the dialog offers 1 to 10 (below)
  HostArt itemArt;         // the path object used as the shape of curveType 3; 0 = none
  int32_t itemIndex;       // position of itemArt in the selection; that path is not rolled on
  uint8_t preview;         // the dialog's "Preview" box
  uint8_t previewRoulette; // the dialog's "Preview roulette" box
  int32_t dialogX;         // the dialog's last position; -1 = not yet placed
  int32_t dialogY;
};
static_assert(sizeof(RouletteParams) == 56);
static_assert(offsetof(RouletteParams, ptOnRoulette) == 12 && offsetof(RouletteParams, offset) == 16 &&
              offsetof(RouletteParams, flip) == 28 && offsetof(RouletteParams, repetitions) == 32 &&
              offsetof(RouletteParams, itemArt) == 36 && offsetof(RouletteParams, itemIndex) == 40 &&
              offsetof(RouletteParams, preview) == 44 && offsetof(RouletteParams, previewRoulette) == 45 &&
              offsetof(RouletteParams, dialogX) == 48 && offsetof(RouletteParams, dialogY) == 52);

inline constexpr int32_t kRouletteCircle = 1;
inline constexpr int32_t kRouletteCrescent = 2;
inline constexpr int32_t kRouletteSelectedItem = 3;

// The most traversals the dialog's menu of repetitions offers.
inline constexpr int32_t kDialogRepetitionsMaximum = 10;

inline constexpr RouletteParams kDefaultRouletteParams{
    kRouletteCircle, 100.0f, 0.0f, 1, 0.0f, 0.7f, 0.0f, 0, 1, 0, 0, 1, 0, -1, -1};
