// The picture of a dialog as its state describes it: what a person would see on the screen,
// for the command-line tool, the demo and any front end that shows a dialog as an image.
#pragma once

#include <string>

#include "platform/dialogs/dialog_state.h"

namespace tarquel::dialogs {

// A standalone SVG document of the dialog's area in pixels under a caption bar with its
// caption. Every visible item is drawn at its bounds by its kind (buttons with their text,
// check boxes and radio buttons with their state, edit fields with their text, sliders with
// the thumb at their value, popup lists with their active entry, group boxes as frames or
// separator lines), disabled items greyed; where a draw procedure drew an item, its display
// list is painted in order in place of the standard look (whose "draw standard" step paints
// the kind). Hidden items are left out, and whatever lies outside the dialog's area (a
// collapsed part) is cut off, as is what an item draws outside its bounds. Each item is an
// element with the id "item-N" and a title that tells its kind, value and range, so that a
// viewer shows them on hovering.
std::string dialogPicture(const DialogState& state);

}  // namespace tarquel::dialogs
