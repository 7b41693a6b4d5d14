// What a draw procedure drew, in order, for a front end to paint.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialogs/geometry.h"

namespace tarquel::dialogs {

enum class DrawStep {
  Standard,     // the item's (or dialog's) standard look, painted as its kind is painted
  FillRect,     // rect filled with colour
  FrameRect,    // rect's outline, one pixel wide, inside it, in colour
  Line,         // from points[0] to points[1] in colour
  FillPolygon,  // points, closed from the last back to the first, filled with colour
};

// Coordinates start at the top-left corner of the item or dialog drawn. colour is one of the
// drawer suite's colour numbers (0 black, 1 white, 5 the dialog background).
struct DrawCommand {
  DrawStep step = DrawStep::Standard;
  int32_t colour = 0;
  Rect rect;
  std::vector<Point> points;
  bool operator==(const DrawCommand&) const = default;
};

using DisplayList = std::vector<DrawCommand>;

}  // namespace tarquel::dialogs
