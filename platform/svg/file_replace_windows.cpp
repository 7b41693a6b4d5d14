#include <windows.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>
#include <system_error>

#include "platform/svg/file_replace_p.h"
#include "platform/svg/svg_error.h"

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

}  // namespace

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

fs::path writeTemporary(const fs::path& target, std::string_view data) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Built in UTF-16, the paths' own form, so that any name of the target carries over.
    fs::path path = folder / (L"." + target.filename().wstring() + L".tmp" + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(counter++) + L"-" + std::to_wstring(seed()));
    // CREATE_NEW never opens a file that exists. The new file takes the folder's access rights
    // and an existing target's attributes (hidden, system, archive, not indexed).
    const DWORD existing = GetFileAttributesW(target.c_str());
    const DWORD kept = existing == INVALID_FILE_ATTRIBUTES ? 0 : existing & kKeptAttributes;
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      fail(target, "creating a temporary file", error);
    }
    try {
      writeAll(file.get(), data, target);
      if (!FlushFileBuffers(file.get())) fail(target, "flushing", GetLastError());
      if (!file.close()) fail(target, "closing", GetLastError());
    } catch (...) {
      removeTemporary(path);
      throw;
    }
    return path;
  }
  fail(target, "creating a temporary file", ERROR_FILE_EXISTS);
}

void removeTemporary(const fs::path& temporary) noexcept { DeleteFileW(temporary.c_str()); }

void writeInto(const fs::path& target, std::string_view data) {
  const FileHandle file(CreateFileW(target.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) fail(target, "opening", GetLastError());
  writeAll(file.get(), data, target);
}

void replace(const fs::path& temporary, const fs::path& target) {
  // One rename on the volume, written through to the disk. ReplaceFileW would keep more of the
  // old file, but where it fails it may leave a file of its own behind; the attributes that
  // matter are the temporary file's already.
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fail(target, "renaming", GetLastError());
}

}  // namespace tarquel::svg::system
