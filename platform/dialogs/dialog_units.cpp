/*
 * Converts dialog units to pixels: baseUnitsFor picks a font's character size, which the two
 * conversions multiply by the units and divide by 4 or 8 through mulDiv.
 */
#include "platform/dialogs/dialog_units.h"

#include <algorithm>
#include <cmath>

namespace tarquel::dialogs {

namespace {

// a * b / c rounded to the nearest integer, halves away from zero; c > 0.
int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
  // The product is formed in 64 bits because two int32_t factors can overflow 32.
  const int64_t n = static_cast<int64_t>(a) * b;
  // Adding half the divisor rounds: 14 units by 13 over 8 is (182 + 4) / 8 = 23. The sign is put
  // back afterwards, so -4.5 becomes -5.
  const int64_t q = (std::llabs(n) + c / 2) / c;
  return static_cast<int32_t>(n < 0 ? -q : q);
}

}  // namespace

BaseUnits baseUnitsFor(std::string_view fontName, int32_t pointSize) {
  if (fontName.empty()) return kSystemFont;
  const double scale = pointSize / 8.0;
  return {std::max(1, static_cast<int32_t>(std::lround(kSansSerif8.x * scale))),
          std::max(1, static_cast<int32_t>(std::lround(kSansSerif8.y * scale)))};
}

int32_t unitsToPixelsX(int32_t units, BaseUnits base) { return mulDiv(units, base.x, 4); }

int32_t unitsToPixelsY(int32_t units, BaseUnits base) { return mulDiv(units, base.y, 8); }

}  // namespace tarquel::dialogs
