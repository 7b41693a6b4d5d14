/*
 * Makes names for temporary files that carry the process number of their writer, reads that number
 * back out of a name, and deletes a folder's leftovers that abandoned() reports. temporaryName and
 * temporaryWriter are built on the same constants, so the written and the accepted format change
 * together.
 */
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <system_error>

#include "platform/svg/file_replace_p.h"

namespace tarquel::svg::system {
namespace {

constexpr std::string_view kPrefix = ".tarquel-";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kPidDigits = 8;
constexpr size_t kRandomDigits = 16;
// 9 + 8 + 1 + 16 + 4 = 38 characters; the 1 is the dash between the two numbers.
constexpr size_t kNameLength = kPrefix.size() + kPidDigits + 1 + kRandomDigits + kSuffix.size();

// Lower case only, as temporaryName prints it. Empty text would pass, so callers hand in pieces of
// fixed length.
bool hexDigits(std::string_view text) {
  return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

std::string temporaryName(std::uint32_t pid) {
  std::random_device seed;
  const std::uint64_t bits = (std::uint64_t{seed()} << 32) ^ seed();
  char name[kNameLength + 1];
  std::snprintf(name, sizeof name, "%.*s%08x-%016llx%.*s", int(kPrefix.size()), kPrefix.data(), unsigned(pid),
                static_cast<unsigned long long>(bits), int(kSuffix.size()), kSuffix.data());
  return name;
}

std::optional<std::uint32_t> temporaryWriter(std::string_view name) {
  // The length test comes first and keeps every fixed offset below inside the name. A name holding
  // "00001234" as its first number gives 4660.
  if (name.size() != kNameLength || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  const std::string_view pid = name.substr(kPrefix.size(), kPidDigits);
  if (name[kPrefix.size() + kPidDigits] != '-' || !hexDigits(pid) ||
      !hexDigits(name.substr(kPrefix.size() + kPidDigits + 1, kRandomDigits)))
    return std::nullopt;
  // Eight checked hex digits fit 32 bits, so stoul cannot throw here.
  return static_cast<std::uint32_t>(std::stoul(std::string(pid), nullptr, 16));
}

void removeAbandonedTemporaries(const std::filesystem::path& folder) noexcept {
  try {
    // Once per folder: a batch writing thousands of files into one folder reads it once.
    static std::mutex lock;
    static std::set<std::filesystem::path> done;
    std::error_code error;
    const std::filesystem::path key = std::filesystem::absolute(folder, error).lexically_normal();
    if (error) return;
    {
      const std::lock_guard<std::mutex> hold(lock);
      // The folder is marked before it is read, so another thread returns at once instead of
      // waiting, and a folder that fails to open is not tried again.
      if (!done.insert(key).second) return;
    }
    std::filesystem::directory_iterator entry(folder, error);
    for (const std::filesystem::directory_iterator end; !error && entry != end; entry.increment(error)) {
      try {
        const std::filesystem::path& file = entry->path();
        const std::optional<std::uint32_t> writer = temporaryWriter(file.filename().string());
        std::error_code ignored;
        if (writer && abandoned(file, *writer)) std::filesystem::remove(file, ignored);
      } catch (...) {
        // A name that has no UTF-8 form is not one of ours.
      }
    }
  } catch (...) {
    // A leftover that stays is only a leftover.
  }
}

}  // namespace tarquel::svg::system
