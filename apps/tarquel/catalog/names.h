// The names people type for filters and parameters, made from the display names that the
// plug-in registered: "Reverse Path filter " is reverse-path, "Scale Y  " is scale-y,
// "Don't do under " is dont-do-under.
#pragma once

#include <string>
#include <string_view>

namespace tarquel::cli {

// ASCII letters lower-cased, letters and digits (and bytes beyond ASCII) kept, apostrophes
// dropped, every run of other characters one hyphen, none at either end. Empty when text
// has no letter or digit.
std::string typedName(std::string_view text);

// The name of a filter's command from its action's display name: typedName without a last
// word "filter" (any case), so "Straighten filter" is straighten. A display name that is
// only "filter" keeps it.
std::string filterName(std::string_view displayName);

// A menu title as a sentence names it: without the trailing dots (or ellipsis) and blanks
// that say a dialog follows, so "Simplify..." is Simplify.
std::string plainTitle(std::string_view menuTitle);

}  // namespace tarquel::cli
