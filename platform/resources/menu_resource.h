// A menu as the resources hold it, read from a standard (MENU) or an extended (MENUEX)
// template. Popup menus of the dialogs are made from these entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarquel::res {

// Entry flags, with the values of the standard menu template.
inline constexpr uint16_t kMenuGrayed = 0x0001;
inline constexpr uint16_t kMenuDisabled = 0x0002;
inline constexpr uint16_t kMenuChecked = 0x0008;
inline constexpr uint16_t kMenuPopup = 0x0010;
inline constexpr uint16_t kMenuSeparator = 0x0800;  // also set for a standard template's separator

struct MenuEntry {
  uint16_t id = 0;   // 0 for a popup of a standard template; an extended id keeps its low word
  std::string text;  // UTF-8; empty for a separator
  // The template's flags without its end-of-level mark (an extended template's type and state
  // combined, which share these values); kMenuSeparator for a separator of either template.
  uint16_t flags = 0;
  std::vector<MenuEntry> children;  // non-empty for a popup
};

struct MenuResource {
  std::vector<MenuEntry> entries;  // the top level, in template order
};

}  // namespace tarquel::res
