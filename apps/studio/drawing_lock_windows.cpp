/*
 * Holds a drawing by an exclusive lock on one byte of its file, through a handle kept open from
 * the constructor to release or the destructor. Windows enforces byte locks against reads through
 * other handles, so the locked byte lies apart from the address text, which a refused studio still
 * reads to name the first one.
 */
#include <windows.h>

#include <string>

#include "apps/studio/drawing_lock.h"
#include "apps/studio/state_folder.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::studio {
namespace {

constexpr DWORD kMostKept = 4096;
// The byte locked, far past any address kept, so that the text stays readable by the next studio.
constexpr DWORD kLockedByteHigh = 1;

HANDLE handleOf(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

std::string contentsOf(HANDLE file) {
  std::string text(kMostKept, '\0');
  OVERLAPPED at{};
  DWORD got = 0;
  if (!ReadFile(file, text.data(), kMostKept, &got, &at)) got = 0;
  text.resize(got);
  return text;
}

std::string failure(const std::string& what, const std::filesystem::path& path) {
  return "cannot " + what + " " + svg::utf8Name(path) + ": error " + std::to_string(GetLastError());
}

OVERLAPPED lockedByte() {
  OVERLAPPED at{};
  // OffsetHigh counts units of 4 GiB, so 1 with a zero low part is byte 4294967296; a lock may lie
  // past the end of the file.
  at.OffsetHigh = kLockedByteHigh;
  return at;
}

}  // namespace

DrawingLock::DrawingLock(const std::filesystem::path& folder, const std::filesystem::path& drawing)
    : path_(folder / svg::utf8Path(drawingKey(drawing) + ".studio")) {
  // Sharing read and write lets a second studio open the file and reach the lock test; sharing
  // delete lets release delete it while this handle is open.
  const HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error(failure("open", path_));
  OVERLAPPED at = lockedByte();
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    const std::string kept = contentsOf(file);
    CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) throw detail::shownElsewhere(drawing, kept);
    // failure reads GetLastError, which contentsOf and CloseHandle may have changed since the lock
    // failed.
    SetLastError(error);
    throw std::runtime_error(failure("lock", path_));
  }
  file_ = reinterpret_cast<std::intptr_t>(file);
  previous_ = detail::addressIn(contentsOf(file));
}

DrawingLock::~DrawingLock() {
  if (file_ != -1) CloseHandle(handleOf(file_));
}

void DrawingLock::keep(const PageAddress& address) {
  const std::string text = detail::addressText(address);
  const HANDLE file = handleOf(file_);
  OVERLAPPED at{};
  DWORD written = 0;
  if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER || !SetEndOfFile(file) ||
      !WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, &at) || written != text.size())
    throw std::runtime_error(failure("write", path_));
}

void DrawingLock::release() {
  DeleteFileW(path_.c_str());
  CloseHandle(handleOf(file_));
  file_ = -1;
}

}  // namespace tarquel::studio
