#include "apps/studio/state_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "apps/studio/file_stamp.h"
#include "apps/tarquel/cache_files.h"

namespace tarquel::studio {
namespace {

std::optional<std::filesystem::path> absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> stateFolder() {
  std::optional<std::filesystem::path> folder;
  if (const auto base = absoluteVariable("XDG_STATE_HOME")) {
    folder = *base / "tarquel";
  } else if (const auto home = absoluteVariable("HOME")) {
    folder = *home / ".local" / "state" / "tarquel";
  }
  if (!folder || !cli::usablePrivateFolder(*folder)) return std::nullopt;
  return folder;
}

std::string drawingKey(const std::filesystem::path& absoluteFile) {
  constexpr size_t kStemBytes = 40;
  std::string stem;
  for (const char c : absoluteFile.stem().string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (plain && stem.size() < kStemBytes) stem += c;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(stampOf(absoluteFile.string()).hash));
  return (stem.empty() ? "drawing" : stem) + "-" + hex;
}

}  // namespace tarquel::studio
