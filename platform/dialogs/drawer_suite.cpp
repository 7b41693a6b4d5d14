// "ADM Drawer Suite": every call is recorded in the drawing of what is being drawn.
#include <algorithm>

#include "platform/dialogs/suites_p.h"

namespace tarquel::dialogs::detail {

namespace {

// A rectangle with its right or bottom edge before the left or top one covers nothing.
Rect drawnRect(const ADMRect& rect) {
  // The left and top edges are kept and the others pulled up to them: {10, 10, 4, 20} becomes {10,
  // 10, 10, 20}, with width 0 and not -6.
  const Rect r = rectFrom(rect);
  return {r.left, r.top, std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

HostErr getBoundsRect(ADMDrawerRef drawer, ADMRect* bounds) {
  return suiteCall([&](Core& core) { required(bounds) = toADM(core.drawer(drawer).bounds); });
}

// The colour belongs to the drawer and is copied into each fill, frame, line or polygon recorded
// afterwards; commands already recorded keep theirs. A refused colour leaves the previous one in
// force.
HostErr setADMColor(ADMDrawerRef drawer, int32_t colour) {
  return suiteCall([&](Core& core) {
    Drawer& target = core.drawer(drawer);
    if (colour != kADMBlackColor && colour != kADMWhiteColor && colour != kADMBackgroundColor) {
      throw DialogError(kBadParameterErr, "the colour " + std::to_string(colour) + " is not offered");
    }
    target.colour = colour;
  });
}

HostErr fillRect(ADMDrawerRef drawer, const ADMRect* rect) {
  return suiteCall([&](Core& core) {
    Drawer& target = core.drawer(drawer);
    // The command is complete before push_back runs, so a rectangle that fails its checks records
    // nothing. An empty rectangle is still recorded, as a command that covers no pixels.
    target.out->push_back({DrawStep::FillRect, target.colour, drawnRect(required(rect)), {}});
  });
}

HostErr drawRect(ADMDrawerRef drawer, const ADMRect* rect) {
  return suiteCall([&](Core& core) {
    Drawer& target = core.drawer(drawer);
    target.out->push_back({DrawStep::FrameRect, target.colour, drawnRect(required(rect)), {}});
  });
}

HostErr drawLine(ADMDrawerRef drawer, const ADMPoint* start, const ADMPoint* end) {
  return suiteCall([&](Core& core) {
    Drawer& target = core.drawer(drawer);
    // The rect member stays empty, since a line is described by its two points, start first.
    target.out->push_back({DrawStep::Line, target.colour, {}, {pointFrom(required(start)), pointFrom(required(end))}});
  });
}

HostErr fillPolygon(ADMDrawerRef drawer, const ADMPoint* points, int32_t count) {
  return suiteCall([&](Core& core) {
    Drawer& target = core.drawer(drawer);
    required(points);
    // Checked before the array is read, since count is all that tells how far points reaches. One
    // or two points are accepted.
    if (count < 1 || count > kADMMaxPolygonPoints) {
      throw DialogError(kBadParameterErr, "a polygon of " + std::to_string(count) + " points, outside 1 to " +
                                              std::to_string(kADMMaxPolygonPoints));
    }
    // Built apart from the drawing and moved in at the end, so a point that throws midway leaves
    // no partial polygon behind.
    DrawCommand command{DrawStep::FillPolygon, target.colour, {}, {}};
    command.points.reserve(count);
    for (int32_t i = 0; i < count; ++i) command.points.push_back(pointFrom(points[i]));
    target.out->push_back(std::move(command));
  });
}

}  // namespace

const ADMDrawerSuite kDrawerSuite = {
    .getBoundsRect = getBoundsRect,
    .setADMColor = setADMColor,
    .fillRect = fillRect,
    .drawRect = drawRect,
    .drawLine = drawLine,
    .fillPolygon = fillPolygon,
};

}  // namespace tarquel::dialogs::detail
