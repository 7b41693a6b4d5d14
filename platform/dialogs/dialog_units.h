// Dialog units to pixels: the metrics of a template's font.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarquel::dialogs {

// A font's average character width and height in pixels: 4 horizontal and 8 vertical dialog
// units make one of each.
struct BaseUnits {
  int32_t x = 0;
  int32_t y = 0;
};

// "MS Sans Serif" 8, the font of every dialog of the plug-ins: 6 by 13 pixels, which makes
// the usual 75 by 23 pixel button of 50 by 14 units.
inline constexpr BaseUnits kSansSerif8 = {6, 13};
// The system font, for a template that names none.
inline constexpr BaseUnits kSystemFont = {8, 16};

// The base units of a template's font: the system font's when fontName is empty; otherwise
// those of "MS Sans Serif" scaled by pointSize / 8, whatever the name, each at least 1.
// pointSize must lie in 1 to 72 for a named font (the caller checks).
BaseUnits baseUnitsFor(std::string_view fontName, int32_t pointSize);

// Dialog units along x or y to pixels, rounded to the nearest pixel (halves away from zero).
int32_t unitsToPixelsX(int32_t units, BaseUnits base);
int32_t unitsToPixelsY(int32_t units, BaseUnits base);

}  // namespace tarquel::dialogs
