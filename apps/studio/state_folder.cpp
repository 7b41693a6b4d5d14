/*
 * Makes the name of a drawing's files from its readable stem and a hash of its whole path.
 */
#include "apps/studio/state_folder.h"

#include <cstdint>
#include <cstdio>

#include "apps/studio/file_stamp.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::studio {

std::string drawingKey(const std::filesystem::path& absoluteFile) {
  constexpr size_t kStemBytes = 40;
  std::string stem;
  for (const char c : svg::utf8Name(absoluteFile.stem())) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    // Other bytes are dropped, not replaced: "my logo (2)" gives "mylogo2", and a stem with none
    // left becomes "drawing".
    if (plain && stem.size() < kStemBytes) stem += c;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(stampOf(svg::utf8Name(absoluteFile)).hash));
  return (stem.empty() ? "drawing" : stem) + "-" + hex;
}

}  // namespace tarquel::studio
