// A dialog template as the resources hold it: the dialog's frame and its controls, in dialog
// units, read from a standard (DIALOG) or an extended (DIALOGEX) template.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarquel::res {

struct DialogItem {
  uint16_t id = 0;  // an extended template's 32-bit id keeps its low word (-1 becomes 0xFFFF)
  // The window class: the predefined atoms as "BUTTON", "EDIT", "STATIC", "LISTBOX",
  // "SCROLLBAR", "COMBOBOX"; another atom as "#<number>"; a name as stored. windres stores
  // names upper-cased ("MSCTLS_TRACKBAR32"), so compare names case-insensitively.
  std::string className;
  // The initial text (UTF-8), or "#<number>" when the template names a resource by number
  // (an icon or picture).
  std::string text;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
  uint32_t style = 0;
  uint32_t exStyle = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  std::string fontName;           // empty, with fontSize 0, when the style lacks DS_SETFONT (0x40)
  uint16_t fontSize = 0;          // points
  std::vector<DialogItem> items;  // in template order
};

}  // namespace tarquel::res
