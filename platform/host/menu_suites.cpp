// The filter and menu suites.
#include <string>

#include "platform/host/suites_p.h"

namespace tarquel::host::suites {
namespace {

// One length byte, then that many characters.
std::string fromLengthPrefixed(const uint8_t* text) {
  // The bytes 3, 'A', 'r', 't' give "Art". The length comes from the first byte alone, so no
  // terminator is needed, a 0 gives an empty string, and 255 characters are the most a text can
  // have.
  return {reinterpret_cast<const char*>(text + 1), text[0]};
}

HostErr addFilter(HostPlugin self, const char* name, const uint8_t* category,
                  const uint8_t* title, int32_t options, HostFilter* filter) {
  return guarded([&] {
    required(name, "filter name");
    required(category, "category");
    required(title, "title");
    // Zeroed ahead of the remaining checks, so a refused registration does not leave an old filter
    // handle with the caller.
    required(filter, "filter") = 0;
    if (options != 0) throw HostError(kBadParameterErr, "filter options other than 0");
    Host& h = host();
    // The resource lookup serves as the test of the reference: it gives null for a plug-in the
    // host does not know, and no filter may be registered for such an owner.
    if (h.resources(self) == nullptr)
      throw HostError(kNotFoundErr, "plug-in " + std::to_string(self) + " is not loaded");
    *filter = h.filters().add(self, name, fromLengthPrefixed(category), fromLengthPrefixed(title));
  });
}

HostErr getFilterMenuItem(HostFilter filter, HostMenuItem* menuItem) {
  return guarded(
      [&] { required(menuItem, "menu item") = host().filters().filter(filter).menuItem; });
}

const AIFilterSuite kFilterSuite = {addFilter, getFilterMenuItem};

HostErr updateMenuItemAutomatically(HostMenuItem item, int32_t action, int32_t ifObjectIsInArtwork,
                                    int32_t ifObjectIsNotInArtwork, int32_t ifObjectIsSelected,
                                    int32_t ifObjectIsNotSelected) {
  return guarded([&] {
    Filter& filter = host().filters().filterOfMenuItem(item);
    if (action != kMenuAutoEnable) throw HostError(kBadParameterErr, "unknown menu action");
    const MenuConditions conditions{ifObjectIsInArtwork, ifObjectIsNotInArtwork,
                                    ifObjectIsSelected, ifObjectIsNotSelected};
    for (int32_t mask : {conditions.inArtwork, conditions.notInArtwork, conditions.selected,
                         conditions.notSelected}) {
      // Clearing the two known bits must leave nothing. A mask of 0, either bit alone or both
      // together pass; one further bit refuses the whole call.
      if ((mask & ~(kMenuIfGroup | kMenuIfPath)) != 0)
        throw HostError(kBadParameterErr, "unknown kind of art in a menu condition");
    }
    // Stored only after all four masks have passed, so a refused call leaves the item's earlier
    // rule as it was. An accepted call replaces all four conditions together and does not merge
    // them with the old ones.
    filter.autoEnable = true;
    filter.conditions = conditions;
  });
}

const AIMenuSuite kMenuSuite = {updateMenuItemAutomatically};

}  // namespace

const AIFilterSuite* filterSuite() { return &kFilterSuite; }
const AIMenuSuite* menuSuite() { return &kMenuSuite; }

}  // namespace tarquel::host::suites
