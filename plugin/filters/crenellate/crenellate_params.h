// CrenellateParams: the parameters of "Crenellate...", as the host's parameter block keeps them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sdk/types.h"

struct CrenellateParams {
  int32_t crenellateType;  // shape kind: 1 Square, 2 Spike, 3 Triangle, 4 Semicircle, 5 Cissoid,
                           // 6 Bump, 7 Half cissoid, 8 the user's path (userPath)
  float distance;          // wished cell length along the path, in points; the dialog offers 5 to 500
  float scaleX;            // width of the shape's feature about the cell's middle; 0 to 2
  float scaleY;            // height in points per unit of cell height; negative: the other side
  float skewX;             // horizontal shift per unit of cell height, in cell widths; -2 to 2
  float offsetX;           // shift of the feature along the cell, in cell widths; -0.5 to 0.5
  int32_t lineMode;        // 2 lays straight parts off the path line straight; anything else bends them
  float dontDoUnder;       // stretches shorter than this many points stay as they are
  uint8_t varyScaleX;      // scaleX runs towards scaleXEnd along each stretch: 0 off, else on
  float scaleXEnd;
  uint8_t varyScaleY;      // scaleY runs towards scaleYEnd
  float scaleYEnd;
  uint8_t varySkewX;       // skewX runs towards skewXEnd
  float skewXEnd;
  HostArt userPath;        // the path object used as the shape of kind 8; 0 when none
  uint8_t preview;         // the dialog's preview box: 0 off, anything else on
  int32_t dialogX;         // the dialog's last position; -1 = not yet placed
  int32_t dialogY;
};
static_assert(sizeof(CrenellateParams) == 72);
static_assert(offsetof(CrenellateParams, lineMode) == 24 && offsetof(CrenellateParams, varyScaleX) == 32 &&
              offsetof(CrenellateParams, scaleXEnd) == 36 && offsetof(CrenellateParams, skewXEnd) == 52 &&
              offsetof(CrenellateParams, userPath) == 56 && offsetof(CrenellateParams, preview) == 60 &&
              offsetof(CrenellateParams, dialogX) == 64 && offsetof(CrenellateParams, dialogY) == 68);

// Shape kinds named outside the shapes' own table: Spike takes the place of "Selected path"
// where there is no path (the dialog's fallback, the record left after a run); kind 8 is the
// user's path.
inline constexpr int32_t kCrenellateSpike = 2;
inline constexpr int32_t kCrenellateSelectedPath = 8;

// The shortest chord of a user path: its first and last anchors must lie this far apart to
// give the shape a direction. The dialog offers only paths whose ends lie further apart.
inline constexpr float kShortestUserChord = 5.0f;

// The largest values of those that shape a cell that the dialog offers: scaleX and scaleXEnd
// 0 to 2, scaleY and scaleYEnd -250 to 250, skewX and skewXEnd -2 to 2.
inline constexpr float kDialogScaleXMaximum = 2;
inline constexpr float kDialogScaleYMaximum = 250;
inline constexpr float kDialogSkewXMaximum = 2;

inline constexpr CrenellateParams kDefaultCrenellateParams{
    2, 50.0f, 1.0f, 50.0f, 0.0f, 0.0f, 1, 10.0f, 0, 0.0f, 0, 0.0f, 0, 0.0f, 0, 1, -1, -1};
