/*
 * Makes typeable names and plain titles from display text, working on bytes and lowercasing ASCII
 * letters only.
 */
#include "apps/tarquel/catalog/names.h"

namespace tarquel::cli {

namespace {
// Bytes from 0x80 up count as word characters, so UTF-8 sequences stay whole.
bool isWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}
}  // namespace

std::string typedName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Leaves no gap: "Don't" gives "dont".
    if (c == '\'') continue;
    if (!isWordChar(c)) {
      gap = true;
      continue;
    }
    // Written only before a further word character, so "A & B!" gives "a-b", with no hyphen at
    // either end.
    if (gap && !name.empty()) name += '-';
    gap = false;
    name += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : ch;
  }
  return name;
}

std::string filterName(std::string_view displayName) {
  std::string name = typedName(displayName);
  constexpr std::string_view kSuffix = "-filter";
  // The hyphen is part of the suffix, so a bare "Filter" stays "filter".
  if (name.ends_with(kSuffix)) name.erase(name.size() - kSuffix.size());
  return name;
}

std::string plainTitle(std::string_view menuTitle) {
  constexpr std::string_view kEllipsis = "\u2026";
  while (true) {
    if (menuTitle.ends_with('.') || menuTitle.ends_with(' ')) {
      menuTitle.remove_suffix(1);
    } else if (menuTitle.ends_with(kEllipsis)) {
      menuTitle.remove_suffix(kEllipsis.size());
    } else {
      return std::string(menuTitle);
    }
  }
}

}  // namespace tarquel::cli
