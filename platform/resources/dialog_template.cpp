#include "platform/resources/parsers_p.h"

namespace tarquel::res {
namespace {

constexpr uint32_t kDsSetFont = 0x40;  // the template carries a font

// The smallest control: its fixed part, a one-unit class, a one-unit text and the count of
// creation bytes. Bounds the item count before anything is allocated for it.
constexpr size_t kMinItemBytes = 18 + 6;
constexpr size_t kMinItemBytesEx = 24 + 6;

std::string predefinedClass(uint16_t atom) {
  switch (atom) {
    case 0x80:
      return "BUTTON";
    case 0x81:
      return "EDIT";
    case 0x82:
      return "STATIC";
    case 0x83:
      return "LISTBOX";
    case 0x84:
      return "SCROLLBAR";
    case 0x85:
      return "COMBOBOX";
    default:
      return "#" + std::to_string(atom);
  }
}

std::string nameOrNumber(const NameOrOrdinal& value) {
  return value.isOrdinal ? "#" + std::to_string(value.ordinal) : value.name;
}

DialogItem readItem(ByteReader& data, bool extended, const std::string& field) {
  DialogItem item;
  if (extended) {
    data.u32(field + " help id");
    item.exStyle = data.u32(field + " extended style");
    item.style = data.u32(field + " style");
  } else {
    item.style = data.u32(field + " style");
    item.exStyle = data.u32(field + " extended style");
  }
  item.x = data.i16(field + " x");
  item.y = data.i16(field + " y");
  item.cx = data.i16(field + " width");
  item.cy = data.i16(field + " height");
  item.id = extended ? static_cast<uint16_t>(data.u32(field + " id")) : data.u16(field + " id");
  const NameOrOrdinal windowClass = data.nameOrOrdinal(field + " class");
  item.className = windowClass.isOrdinal ? predefinedClass(windowClass.ordinal) : windowClass.name;
  item.text = nameOrNumber(data.nameOrOrdinal(field + " text"));
  // GNU windres writes the count of the creation bytes that follow, in both kinds of template.
  const uint16_t creationBytes = data.u16(field + " creation data size");
  data.take(creationBytes, field + " creation data");
  return item;
}

}  // namespace

DialogTemplate readDialogTemplate(ByteReader& data) {
  DialogTemplate dialog;
  const uint16_t version = data.u16("template version");
  const uint16_t signature = data.u16("template signature");
  const bool extended = version == 1 && signature == 0xFFFF;
  if (extended) {
    data.u32("help id");
    dialog.exStyle = data.u32("extended style");
    dialog.style = data.u32("style");
  } else {
    // A standard template starts with its style; its two words were the style's halves.
    dialog.style = uint32_t(signature) << 16 | version;
    dialog.exStyle = data.u32("extended style");
  }
  const uint16_t count = data.u16("item count");
  dialog.x = data.i16("x");
  dialog.y = data.i16("y");
  dialog.cx = data.i16("width");
  dialog.cy = data.i16("height");
  data.nameOrOrdinal("menu");
  data.nameOrOrdinal("window class");
  dialog.caption = data.zeroTerminated("caption");
  if (dialog.style & kDsSetFont) {
    dialog.fontSize = data.u16("font size");
    if (extended) {
      data.u16("font weight");
      data.u8("font italic flag");
      data.u8("font character set");
    }
    dialog.fontName = data.zeroTerminated("font name");
  }
  if (count > data.remaining() / (extended ? kMinItemBytesEx : kMinItemBytes)) {
    data.fail("the item count " + std::to_string(count) + " cannot fit in the " +
              std::to_string(data.remaining()) + " bytes left");
  }
  dialog.items.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    data.alignTo4();
    dialog.items.push_back(readItem(data, extended, "item " + std::to_string(i + 1)));
  }
  return dialog;
}

}  // namespace tarquel::res
