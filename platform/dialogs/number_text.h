// Numbers as edit fields show and read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarquel::dialogs {

// Decimal places an edit field can show.
inline constexpr int32_t kMaxDecimals = 6;

// value rounded to decimals places (0 to kMaxDecimals), half away from zero, as the value's
// shortest decimal text reads: 0.35f with one place is 0.4, although the float lies just
// below 0.35. Never gives -0. value must be finite.
float roundToDecimals(float value, int32_t decimals);

// The text of value with exactly decimals places: "25.0", "-0.50", "3". value must be
// finite; it is rounded as roundToDecimals does.
std::string formatNumber(float value, int32_t decimals);

// The number text holds: blanks, an optional sign, digits with an optional decimal point
// (at least one digit), an optional exponent, blanks. nullopt for anything else and for a
// number beyond the float range.
std::optional<float> parseNumber(std::string_view text);

}  // namespace tarquel::dialogs
