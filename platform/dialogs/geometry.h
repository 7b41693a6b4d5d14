// Pixel geometry of dialogs, items and drawings: y grows downwards.
#pragma once

#include <cstdint>

namespace tarquel::dialogs {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

// right and bottom lie just outside; a rectangle kept by the dialog manager has
// left <= right and top <= bottom.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

}  // namespace tarquel::dialogs
