// "ADM Icon Suite".
#include "platform/dialogs/suites_p.h"

namespace tarquel::dialogs::detail {

namespace {

// Largest width or height of an icon, in pixels; 1024 itself is accepted.
constexpr int32_t kMaxIconSide = 1024;

// Sets the reference to null first, so a refused size or a failed creation leaves no stale handle
// with the caller.
HostErr newIcon(int32_t width, int32_t height, ADMIconRef* icon) {
  return suiteCall([&](Core& core) {
    ADMIconRef& out = required(icon);
    out = nullptr;
    if (width < 1 || width > kMaxIconSide || height < 1 || height > kMaxIconSide) {
      throw DialogError(kBadParameterErr, "an icon of " + std::to_string(width) + " x " + std::to_string(height) +
                                              " pixels, outside 1 to " + std::to_string(kMaxIconSide));
    }
    out = core.newIcon({width, height});
  });
}

// Passes the handle on unresolved, unlike the dialog suite's destroy, which looks its object up
// first.
HostErr destroyIcon(ADMIconRef icon) {
  return suiteCall([&](Core& core) { core.destroyIcon(icon); });
}

HostErr getIconSize(ADMIconRef icon, int32_t* width, int32_t* height) {
  return suiteCall([&](Core& core) {
    const Icon& found = core.icon(icon);
    required(width) = found.width;
    required(height) = found.height;
  });
}

}  // namespace

// The initialisers must stay in the order in which ADMIconSuite declares its members.
const ADMIconSuite kIconSuite = {
    .newIcon = newIcon,
    .destroyIcon = destroyIcon,
    .getIconSize = getIconSize,
};

}  // namespace tarquel::dialogs::detail
