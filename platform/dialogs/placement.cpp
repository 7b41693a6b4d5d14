/*
 * Picks the corner where a new dialog opens by trying places in a fixed order of preference. It
 * first looks for a place beside the clear area that holds the whole dialog, then falls back to
 * comparing clamped places by the area they hide. It keeps no state, so equal arguments give equal
 * corners.
 */
#include "platform/dialogs/placement.h"

#include <algorithm>
#include <array>

namespace tarquel::dialogs {
namespace {

// Between the dialog and what it keeps clear of: enough to see the edge of the selection.
constexpr int32_t kGap = 16;

int64_t overlap(const Rect& a, const Rect& b) {
  const int64_t w = std::max(0, std::min(a.right, b.right) - std::max(a.left, b.left));
  const int64_t h = std::max(0, std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
  return w * h;
}

// value moved into [low, high - size] as far as it goes; low when the span is too small.
int32_t within(int32_t value, int32_t size, int32_t low, int32_t high) {
  // The outer max wins when the span is too small: within(50, 500, 0, 400) is max(0, min(50,
  // -100)) = 0, so the top-left corner stays in view.
  return std::max(low, std::min(value, high - size));
}

}  // namespace

Point openingCorner(int32_t width, int32_t height, const Screen& screen, const std::optional<Opening>& opening) {
  if (!opening) return {std::max(0, (screen.width - width) / 2), std::max(0, (screen.height - height) / 2)};
  const Rect room{std::max(opening->room.left, 0), std::max(opening->room.top, 0),
                  std::min(opening->room.right, screen.width), std::min(opening->room.bottom, screen.height)};
  // A room that is empty or wholly off the screen has no place to offer; without an opening the
  // second call returns at its first line.
  if (room.width() <= 0 || room.height() <= 0) return openingCorner(width, height, screen, std::nullopt);
  const Rect& clear = opening->clear;
  const int32_t middleX = within((clear.left + clear.right - width) / 2, width, room.left, room.right);
  const int32_t middleY = within((clear.top + clear.bottom - height) / 2, height, room.top, room.bottom);
  const std::array<Point, 4> sides = {{
      {clear.right + kGap, middleY},
      {clear.left - kGap - width, middleY},
      {middleX, clear.bottom + kGap},
      {middleX, clear.top - kGap - height},
  }};
  const auto fits = [&](Point p) {
    return p.x >= room.left && p.y >= room.top && p.x + width <= room.right && p.y + height <= room.bottom;
  };
  for (const Point& p : sides) {
    if (fits(p)) return p;
  }
  const auto inRoom = [&](Point p) {
    return Point{within(p.x, width, room.left, room.right), within(p.y, height, room.top, room.bottom)};
  };
  const std::array<Point, 8> places = {{
      inRoom(sides[0]), inRoom(sides[1]), inRoom(sides[2]), inRoom(sides[3]),
      inRoom({room.right - width, room.top}), inRoom({room.left, room.top}),
      inRoom({room.right - width, room.bottom - height}), inRoom({room.left, room.bottom - height}),
  }};
  Point best = places[0];
  int64_t least = -1;
  for (const Point& p : places) {
    const int64_t covered = overlap({p.x, p.y, p.x + width, p.y + height}, clear);
    // The strict comparison lets the earlier place win a tie, so the order of places matters. The
    // -1 marks that nothing is measured yet, as an overlap is at least 0.
    if (least < 0 || covered < least) {
      best = p;
      least = covered;
    }
  }
  return best;
}

}  // namespace tarquel::dialogs
