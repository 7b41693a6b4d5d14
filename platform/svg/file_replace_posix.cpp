#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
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
  // Closes now and reports whether the close succeeded.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  int fd_;
};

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

// Whether path, or a symbolic link on the way from it, names an open file descriptor
// (/dev/stdout is a link to /proc/self/fd/1): what it leads to is the caller's stream, even
// where that is a regular file, and replacing that file would drop what the stream holds.
bool namesDescriptor(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  if (ec) return false;
  for (int hop = 0; hop < 40; ++hop) {
    const std::string s = p.lexically_normal().string();
    if (s.starts_with("/dev/fd/") || (s.starts_with("/proc/") && s.find("/fd/") != std::string::npos)) return true;
    if (!fs::is_symlink(p, ec)) return false;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return false;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return false;
}

}  // namespace

Target classify(const fs::path& path) {
  struct stat existing{};
  if (::stat(path.c_str(), &existing) != 0) return Target::missing;
  if (S_ISDIR(existing.st_mode)) return Target::folder;
  if (!S_ISREG(existing.st_mode) || namesDescriptor(path)) return Target::writtenInto;
  return Target::regularFile;
}

fs::path writeTemporary(const fs::path& target, std::string_view data) {
  // A file the user may not write is not replaced behind its back, although its folder would
  // let a rename do it; one with no write permission at all is refused to the superuser too,
  // as a write-protected file.
  struct stat existing{};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && (::access(target.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0))
    throw SvgError(target.string() + ": cannot be written: the file is read-only; nothing was replaced");
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                             "-" + std::to_string(counter++) + "-" + std::to_string(seed());
    fs::path path = folder / name;
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0) {
      if (errno == EEXIST) continue;
      fail(target, "creating a temporary file", errno);
    }
    try {
      // The owner and group stay where the user may give them (the superuser, or a group of
      // the user's own); elsewhere the new file is the user's, as any file the user writes.
      // The mode follows, since a change of owner may clear its set-id bits.
      if (exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()))
        static_cast<void>(::fchown(file.get(), existing.st_uid, existing.st_gid));
      if (exists && ::fchmod(file.get(), existing.st_mode & 07777) != 0) fail(target, "setting permissions", errno);
      writeAll(file.get(), data, target);
      if (::fsync(file.get()) != 0) fail(target, "flushing", errno);
      if (!file.close()) fail(target, "closing", errno);
    } catch (...) {
      removeTemporary(path);
      throw;
    }
    return path;
  }
  fail(target, "creating a temporary file", EEXIST);
}

void removeTemporary(const fs::path& temporary) noexcept { ::unlink(temporary.c_str()); }

void writeInto(const fs::path& target, std::string_view data) {
  const FileDescriptor file(::open(target.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) fail(target, "opening", errno);
  writeAll(file.get(), data, target);
}

void replace(const fs::path& temporary, const fs::path& target) {
  if (::rename(temporary.c_str(), target.c_str()) != 0) fail(target, "renaming", errno);
  // Make the rename itself durable; a folder that cannot be synced leaves the file written.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace tarquel::svg::system
