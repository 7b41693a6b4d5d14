#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/svg/file_replace_p.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg::system {
namespace {

namespace fs = std::filesystem;

// Owns an open file descriptor.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Takes fd in place of the one held, which is closed.
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Gives up the descriptor without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports whether the close succeeded.
  bool close() { return ::close(release()) == 0; }

private:
  int fd_;
};

// The bits that a new file's mode loses, read once as the program starts: reading the mask
// clears it for a moment, and no other thread may be making a file then.
const mode_t kCreationMask = [] {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}();

std::atomic<bool> unnamedAllowed{true};

// A leftover temporary file that has not changed for this long is no longer being written.
constexpr std::time_t kAbandonedAfterSeconds = 60 * 60;

[[noreturn]] void fail(const fs::path& target, const char* step, int error) {
  throw SvgError(target.string() + ": cannot be written: " + step + ": " + std::strerror(error));
}

void writeAll(int fd, std::string_view data, const fs::path& target) {
  for (size_t written = 0; written < data.size();) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(target, "writing", errno);
    }
    written += static_cast<size_t>(n);
  }
}

fs::path folderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : "."; }

// Whether path names an open file descriptor (/dev/fd/N, /proc/self/fd/N): what it leads to is
// the caller's stream, even where that is a regular file, and replacing that file would drop
// what the stream holds.
bool namesDescriptor(const fs::path& path) {
  std::error_code ec;
  const std::string s = fs::absolute(path, ec).lexically_normal().string();
  if (ec) return false;
  return s.starts_with("/dev/fd/") || (s.starts_with("/proc/") && s.find("/fd/") != std::string::npos);
}

// The name through which a file open as fd, with no name of its own, is given one.
std::string descriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A new file in folder with no name, readable by the user alone, where the system and the file
// system make such files (O_TMPFILE) and /proc can name it later; else -1. A file system that
// has none says EOPNOTSUPP, a kernel that predates them EISDIR or EINVAL: a named file is made
// then, which says why when it fails too.
int openUnnamed(const fs::path& folder) {
#ifdef O_TMPFILE
  if (!unnamedAllowed) return -1;
  FileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  struct stat named{};
  if (file.get() < 0 || ::stat(descriptorPath(file.get()).c_str(), &named) != 0) return -1;
  return file.release();
#else
  static_cast<void>(folder);
  return -1;
#endif
}

// Makes the names in folder durable; a folder that cannot be synced leaves the file written.
void syncFolder(const fs::path& folder) {
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

[[noreturn]] void refuseLink(const fs::path& requested, const std::string& why) {
  throw SvgError(requested.string() + ": cannot be written: " + why +
                 "; a symbolic link is followed only when it is the user's own or the superuser's and no one "
                 "else may write its folder");
}

}  // namespace

struct Temporary {
  fs::path folder;
  fs::path name;      // the file's path once it has one
  FileDescriptor file;  // open while the file has no name
};

void TemporaryDeleter::operator()(Temporary* temporary) const noexcept {
  if (!temporary->name.empty()) ::unlink(temporary->name.c_str());
  delete temporary;
}

void useUnnamedTemporaries(bool use) { unnamedAllowed = use; }

fs::path followLinks(const fs::path& requested) {
  fs::path path = requested;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link{};
    if (namesDescriptor(path) || ::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    const fs::path folder = folderOf(path);
    struct stat holder{};
    if (::stat(folder.c_str(), &holder) != 0) fail(requested, "reading the folder of a symbolic link", errno);
    const std::string which =
        path == requested ? "it is a symbolic link" : "it leads through the symbolic link " + path.string() + ",";
    if (link.st_uid != ::geteuid() && link.st_uid != 0)
      refuseLink(requested, which + " of another user (uid " + std::to_string(link.st_uid) + ")");
    // A folder its group may write counts as the user's own only when that group is the user's
    // (the private group of each user that most systems give).
    const bool groupIsOthers = (holder.st_mode & S_IWGRP) != 0 && holder.st_gid != ::getegid();
    if ((holder.st_mode & S_IWOTH) != 0 || groupIsOthers)
      refuseLink(requested, which + " in a folder that others may write (" + folder.string() + ")");
    std::error_code ec;
    const fs::path to = fs::read_symlink(path, ec);
    if (ec) fail(requested, "reading a symbolic link", ec.value());
    path = to.is_absolute() ? to : folder / to;
  }
  fail(requested, "following its symbolic links", ELOOP);
}

Target classify(const fs::path& path) {
  struct stat existing{};
  if (::stat(path.c_str(), &existing) != 0) return Target::missing;
  if (S_ISDIR(existing.st_mode)) return Target::folder;
  if (!S_ISREG(existing.st_mode) || namesDescriptor(path)) return Target::writtenInto;
  return Target::regularFile;
}

TemporaryFile writeTemporary(const fs::path& target, std::string_view data) {
  // A file the user may not write is not replaced behind its back, although its folder would
  // let a rename do it; one with no write permission at all is refused to the superuser too,
  // as a write-protected file.
  struct stat existing{};
  const bool exists = ::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  if (exists && (::access(target.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0))
    throw SvgError(target.string() + ": cannot be written: the file is read-only; nothing was replaced");
  const fs::path folder = folderOf(target);
  removeAbandonedTemporaries(folder);

  TemporaryFile temporary(new Temporary{folder, {}, FileDescriptor(openUnnamed(folder))});
  for (int attempt = 0; temporary->file.get() < 0; ++attempt) {
    const fs::path path = folder / temporaryName(static_cast<std::uint32_t>(::getpid()));
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && (errno != EEXIST || attempt == 99)) fail(target, "creating a temporary file", errno);
    if (fd < 0) continue;
    temporary->name = path;
    temporary->file.reset(fd);
  }
  const int fd = temporary->file.get();
  writeAll(fd, data, target);
  // Only now that the data is in may others read the file. The owner and group stay where
  // the user may give them (the superuser, or a group of the user's own); elsewhere the new
  // file is the user's, as any file the user writes. The mode follows, since a change of
  // owner may clear its set-id bits.
  if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()))
    static_cast<void>(::fchown(fd, existing.st_uid, existing.st_gid));
  const mode_t mode = exists ? existing.st_mode & 07777 : 0666 & ~kCreationMask;
  if (::fchmod(fd, mode) != 0) fail(target, "setting permissions", errno);
  if (::fsync(fd) != 0) fail(target, "flushing", errno);
  if (!temporary->name.empty() && !temporary->file.close()) fail(target, "closing", errno);
  return temporary;
}

void writeInto(const fs::path& target, std::string_view data) {
  // A link put in the place of a FIFO or device since it was checked is not followed; the
  // name of an open stream is a link to it, and is.
  const int noFollow = namesDescriptor(target) ? 0 : O_NOFOLLOW;
  const FileDescriptor file(::open(target.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | noFollow));
  if (file.get() < 0) fail(target, "opening", errno);
  writeAll(file.get(), data, target);
}

void replace(TemporaryFile temporary, const fs::path& target) {
  if (temporary->name.empty()) {
    // A file with no name yet: a new target is made at once by naming it so; an existing one
    // is replaced by a rename from a temporary name, since a link never replaces a file.
    const std::string from = descriptorPath(temporary->file.get());
    if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      syncFolder(temporary->folder);
      return;
    }
    if (errno != EEXIST) fail(target, "naming the new file", errno);
    for (int attempt = 0; temporary->name.empty(); ++attempt) {
      const fs::path path = temporary->folder / temporaryName(static_cast<std::uint32_t>(::getpid()));
      if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary->name = path;
      } else if (errno != EEXIST || attempt == 99) {
        fail(target, "naming the new file", errno);
      }
    }
  }
  if (::rename(temporary->name.c_str(), target.c_str()) != 0) fail(target, "renaming", errno);
  temporary->name.clear();
  syncFolder(temporary->folder);
}

bool abandoned(const fs::path& file, std::uint32_t writer) {
  // Only a process id of this system; 0 and those past INT_MAX would name process groups.
  if (writer == 0 || writer > static_cast<std::uint32_t>(INT_MAX)) return false;
  struct stat leftover{};
  if (::lstat(file.c_str(), &leftover) != 0 || !S_ISREG(leftover.st_mode) || leftover.st_uid != ::geteuid() ||
      leftover.st_nlink != 1)
    return false;
  if (std::time(nullptr) - leftover.st_mtime < kAbandonedAfterSeconds) return false;
  // A writer that may still run (or runs as another user: EPERM) keeps its file.
  return ::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH;
}

}  // namespace tarquel::svg::system
