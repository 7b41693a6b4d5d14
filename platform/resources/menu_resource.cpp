#include "platform/resources/parsers_p.h"

namespace tarquel::res {
namespace {

constexpr uint16_t kMenuEnd = 0x0080;  // the last entry of its level (standard template)
constexpr uint16_t kExPopup = 0x0001;  // extended template: the entry opens a submenu
constexpr uint16_t kExLast = 0x0080;   // extended template: the last entry of its level
// Submenus nest at most this deep; a deeper template is refused rather than followed down.
constexpr int kMaxDepth = 32;

std::string entryField(const std::string& level, size_t index) {
  return level + "entry " + std::to_string(index + 1);
}

void checkDepth(ByteReader& data, int depth) {
  if (depth > kMaxDepth) {
    data.fail("submenus nested deeper than " + std::to_string(kMaxDepth) + " levels");
  }
}

// One level of a standard template, up to and including its entry marked last.
std::vector<MenuEntry> readLevel(ByteReader& data, int depth, const std::string& level) {
  checkDepth(data, depth);
  std::vector<MenuEntry> entries;
  while (true) {
    const std::string field = entryField(level, entries.size());
    MenuEntry entry;
    const uint16_t option = data.u16(field + " flags");
    entry.flags = option & ~kMenuEnd;
    if (!(option & kMenuPopup)) entry.id = data.u16(field + " id");
    entry.text = data.zeroTerminated(field + " text");
    if (option & kMenuPopup) {
      entry.children = readLevel(data, depth + 1, field + ": ");
    } else if (entry.id == 0 && entry.text.empty() && (option & ~kMenuEnd) == 0) {
      entry.flags |= kMenuSeparator;
    }
    entries.push_back(std::move(entry));
    if (option & kMenuEnd) return entries;
  }
}

// One level of an extended template: entries start on 4-byte boundaries, and a popup's
// entries follow its help id.
std::vector<MenuEntry> readLevelEx(ByteReader& data, int depth, const std::string& level) {
  checkDepth(data, depth);
  std::vector<MenuEntry> entries;
  while (true) {
    const std::string field = entryField(level, entries.size());
    data.alignTo4();
    MenuEntry entry;
    const uint32_t type = data.u32(field + " type");
    const uint32_t state = data.u32(field + " state");
    entry.id = static_cast<uint16_t>(data.u32(field + " id"));
    const uint16_t options = data.u16(field + " options");
    entry.text = data.zeroTerminated(field + " text");
    entry.flags = static_cast<uint16_t>(type | state);
    if (options & kExPopup) {
      entry.flags |= kMenuPopup;
      data.alignTo4();
      data.u32(field + " help id");
      entry.children = readLevelEx(data, depth + 1, field + ": ");
    }
    entries.push_back(std::move(entry));
    if (options & kExLast) return entries;
  }
}

}  // namespace

MenuResource readMenu(ByteReader& data) {
  const uint16_t version = data.u16("menu version");
  const uint16_t headerBytes = data.u16("menu header size");
  data.take(headerBytes, "menu header");
  switch (version) {
    case 0:
      return {readLevel(data, 0, "")};
    case 1:
      return {readLevelEx(data, 0, "")};
    default:
      data.fail("unknown menu template version " + std::to_string(version));
  }
}

}  // namespace tarquel::res
