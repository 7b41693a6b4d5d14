#include "platform/svg/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>
#include <string>

#include "platform/svg/svg_error.h"

namespace tarquel::svg {
namespace {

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

// Removes the temporary file unless the rename has consumed it.
class TemporaryFile {
public:
  explicit TemporaryFile(std::filesystem::path path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  const std::filesystem::path& path() const { return path_; }
  void release() { path_.clear(); }

private:
  std::filesystem::path path_;
};

[[noreturn]] void fail(const std::filesystem::path& target, const char* step, int error) {
  throw SvgError("cannot write " + target.string() + ": " + step + ": " + std::strerror(error));
}

// A fresh name next to target, created exclusively so no other file is ever overwritten.
std::pair<std::filesystem::path, int> createTemporary(const std::filesystem::path& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                             "-" + std::to_string(counter++) + "-" + std::to_string(seed());
    std::filesystem::path path = folder / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {std::move(path), fd};
    if (errno != EEXIST) fail(target, "creating a temporary file", errno);
  }
  fail(target, "creating a temporary file", EEXIST);
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& requested, std::string_view data) {
  std::filesystem::path target = requested;
  std::error_code ec;
  if (std::filesystem::is_symlink(requested, ec)) {
    target = std::filesystem::weakly_canonical(requested, ec);
    if (ec) throw SvgError("cannot write " + requested.string() + ": " + ec.message());
  }

  auto [path, fd] = createTemporary(target);
  TemporaryFile temporary(std::move(path));
  FileDescriptor file(fd);

  struct stat existing{};
  if (::stat(target.c_str(), &existing) == 0 &&
      ::fchmod(file.get(), existing.st_mode & 07777) != 0)
    fail(target, "setting permissions", errno);

  for (size_t written = 0; written < data.size();) {
    const ssize_t n = ::write(file.get(), data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(target, "writing", errno);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(file.get()) != 0) fail(target, "flushing", errno);
  if (!file.close()) fail(target, "closing", errno);
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) fail(target, "renaming", errno);
  temporary.release();

  // Make the rename itself durable; a folder that cannot be synced leaves the file written.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace tarquel::svg
