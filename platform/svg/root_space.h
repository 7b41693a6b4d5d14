// The root svg element's user space in points of the drawing's real size, its width, height
// and viewBox read as a browser reads them, and what was passed over in reading them.
#pragma once

#include <optional>
#include <string>

#include <pugixml.hpp>

#include "platform/svg/affine.h"
#include "platform/svg/viewport.h"

namespace tarquel::svg {

struct RootSpace {
  // From the root's user space to points (inside the root's transform): the viewBox fitted to
  // width and height as preserveAspectRatio says. With one side known the viewBox is scaled
  // evenly to it; with neither, or without a viewBox, a user unit is a pixel.
  Affine toPoints;
  // The viewport that the root gives its content: the viewBox, else the absolute width and
  // height.
  Viewport viewport;
  // Whether width or height gives the drawing an absolute size. When neither does, what a
  // user unit is on the page is not known, and it is read as a pixel.
  bool sizeKnown = false;
  // What was ignored, why, and the user unit that follows, for a warning:
  // "height \"\" is not a length; read as absent, so 1 user unit = 1 px"; each value in quotes,
  // its first 40 bytes with control characters escaped. nullopt when nothing was ignored.
  std::optional<std::string> passedOver;
};

// Reads the root's width, height, viewBox, preserveAspectRatio and font-size as CSS and SVG
// user agents do; nothing in them is an error:
// - width and height take the absolute units px, pt, pc, in, cm, mm and Q, and em, rem, ex and
//   ch of the root's font size (its font-size attribute or style property, else 16 px; ex and
//   ch are half of it). auto, a percentage and vw, vh, vmin and vmax give no size; an empty,
//   unreadable, negative or zero value is ignored, as if absent.
// - a viewBox that is not four numbers, or whose width or height is not positive, is ignored;
//   so is a preserveAspectRatio that does not read (xMidYMid meet), and a font-size that is not
//   a positive length (16 px).
// Whatever is ignored is named in passedOver.
RootSpace readRootSpace(const pugi::xml_node& root);

}  // namespace tarquel::svg
