/*
 * Checks a file name against the rules of Windows and gives back the reason for the first one it
 * breaks, or an empty string when it breaks none.
 */
#include <algorithm>
#include <array>

#include "apps/studio/folder_file.h"

namespace tarquel::studio {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether stem is the name of a device, which Windows opens whatever the extension after it.
bool deviceName(std::string_view stem) {
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  std::string name;
  for (const char c : stem) name += upper(c);
  constexpr std::array<std::string_view, 6> kFixed = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(kFixed.begin(), kFixed.end(), name) != kFixed.end()) return true;
  // "com7" matches, its last character being a digit; "COM10" has five characters and does not.
  return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '0' && name[3] <= '9';
}

}  // namespace

std::string systemRefusal(std::string_view name) {
  if (name.find_first_of("<>:\"|?*") != std::string_view::npos)
    return "a file name cannot hold any of < > : \" | ? *";
  if (name.back() == '.' || name.back() == ' ') return "a file name cannot end in a dot or a blank";
  // Only the part before the first dot counts: "nul.tar.gz" gives the stem "nul" and is refused.
  // Without a dot, the whole name is the stem.
  if (deviceName(name.substr(0, name.find('.')))) return "'" + std::string(name) + "' names a device of Windows";
  return {};
}

}  // namespace tarquel::studio
