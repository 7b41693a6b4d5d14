// Where a new dialog opens on the screen.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/dialogs/geometry.h"
#include "platform/dialogs/screen.h"

namespace tarquel::dialogs {

// What a front end tells of the screen for the dialogs it is about to open: room, the part of
// the screen the person sees, and clear, what they are working on there (the selection), which
// a dialog should not hide. Both in screen pixels.
struct Opening {
  Rect room;
  Rect clear;
};

// The top-left corner of a new dialog of width by height. Without an opening, centred on the
// screen. With one, within room (its part on the screen): beside clear, on its right, its left,
// below or above it, the first of those with space for the whole dialog, centred on clear's
// middle along that side as far as room allows; where none has space, the place of those and
// room's corners that covers the least of clear. A dialog larger than room or the screen
// starts at their top left.
Point openingCorner(int32_t width, int32_t height, const Screen& screen, const std::optional<Opening>& opening);

}  // namespace tarquel::dialogs
