#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "platform/svg/file_replace_p.h"
#include "platform/svg/svg_error.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::svg::system {
namespace {

namespace fs = std::filesystem;

constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Closes a handle when it goes.
class FileHandle {
public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (valid()) CloseHandle(h_);
  }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  // Closes now and reports whether the close succeeded.
  bool close() {
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) != 0;
  }

private:
  HANDLE h_;
};

[[noreturn]] void fail(const fs::path& target, const char* step, DWORD error) {
  throw SvgError(target.string() + ": cannot be written: " + step + ": " +
                 std::system_category().message(static_cast<int>(error)) + " (error " + std::to_string(error) +
                 ")");
}

void writeAll(HANDLE file, std::string_view data, const fs::path& target) {
  for (size_t written = 0; written < data.size();) {
    // WriteFile takes at most a DWORD at a time.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - written, 1u << 30));
    DWORD n = 0;
    if (!WriteFile(file, data.data() + written, chunk, &n, nullptr)) fail(target, "writing", GetLastError());
    written += n;
  }
}

std::uint64_t ticks(FILETIME time) { return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

// A leftover temporary file that has not changed for this long (in ticks of 100 ns) is no
// longer being written.
constexpr std::uint64_t kAbandonedAfterTicks = std::uint64_t{60} * 60 * 10'000'000;

// Whether file's owner is the user running us, or the owner that the user's new files take
// (the Administrators group, for an administrator on some systems).
bool ownedByUser(const fs::path& file) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return false;
  bool mine = false;
  HANDLE token = nullptr;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    for (const TOKEN_INFORMATION_CLASS kind : {TokenUser, TokenOwner}) {
      DWORD size = 0;
      GetTokenInformation(token, kind, nullptr, 0, &size);
      std::vector<unsigned char> buffer(size);
      if (size == 0 || !GetTokenInformation(token, kind, buffer.data(), size, &size)) continue;
      const PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid
                                         : reinterpret_cast<TOKEN_OWNER*>(buffer.data())->Owner;
      mine = mine || EqualSid(sid, owner);
    }
    CloseHandle(token);
  }
  LocalFree(descriptor);
  return mine;
}

}  // namespace

struct Temporary {
  fs::path name;  // removed unless renamed
};

void TemporaryDeleter::operator()(Temporary* temporary) const noexcept {
  if (!temporary->name.empty()) DeleteFileW(temporary->name.c_str());
  delete temporary;
}

fs::path followLinks(const fs::path& path) { return path; }

Target classify(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Target::folder;
  // Devices (NUL, CON, a serial port) and pipes answer as such once open; a name that cannot
  // be opened at all is taken as missing, and making the new file then says why.
  const FileHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return attributes == INVALID_FILE_ATTRIBUTES ? Target::missing : Target::regularFile;
  return GetFileType(file.get()) == FILE_TYPE_DISK ? Target::regularFile : Target::writtenInto;
}

TemporaryFile writeTemporary(const fs::path& target, std::string_view data) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  removeAbandonedTemporaries(folder);
  // CREATE_NEW never opens a file that exists. The new file takes the folder's access rights
  // and an existing target's attributes (hidden, system, archive, not indexed).
  const DWORD existing = GetFileAttributesW(target.c_str());
  const DWORD kept = existing == INVALID_FILE_ATTRIBUTES ? 0 : existing & kKeptAttributes;
  for (int attempt = 0;; ++attempt) {
    TemporaryFile temporary(new Temporary{folder / utf8Path(temporaryName(GetCurrentProcessId()))});
    FileHandle file(CreateFileW(temporary->name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      const DWORD error = GetLastError();
      temporary->name.clear();
      if ((error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) && attempt < 99) continue;
      fail(target, "creating a temporary file", error);
    }
    writeAll(file.get(), data, target);
    if (!FlushFileBuffers(file.get())) fail(target, "flushing", GetLastError());
    if (!file.close()) fail(target, "closing", GetLastError());
    return temporary;
  }
}

void writeInto(const fs::path& target, std::string_view data) {
  const FileHandle file(CreateFileW(target.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) fail(target, "opening", GetLastError());
  writeAll(file.get(), data, target);
}

void replace(TemporaryFile temporary, const fs::path& target) {
  // One rename on the volume, written through to the disk. ReplaceFileW would keep more of the
  // old file, but where it fails it may leave a file of its own behind; the attributes that
  // matter are the temporary file's already.
  if (!MoveFileExW(temporary->name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fail(target, "renaming", GetLastError());
  temporary->name.clear();
}

bool abandoned(const fs::path& file, std::uint32_t writer) {
  WIN32_FILE_ATTRIBUTE_DATA leftover{};
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &leftover) ||
      (leftover.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
    return false;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  if (ticks(now) < ticks(leftover.ftLastWriteTime) + kAbandonedAfterTicks || !ownedByUser(file)) return false;
  // A writer that may still run (or runs as another user: access denied) keeps its file; one
  // that is gone is no longer a process, or one that has ended.
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, writer);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  const bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
}

}  // namespace tarquel::svg::system
