#include "platform/svg/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "platform/svg/svg_error.h"

namespace tarquel::svg {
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

// A fresh name next to target, created exclusively so no other file is ever overwritten.
std::pair<fs::path, int> createTemporary(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  std::random_device seed;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                             "-" + std::to_string(counter++) + "-" + std::to_string(seed());
    fs::path path = folder / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {std::move(path), fd};
    if (errno != EEXIST) fail(target, "creating a temporary file", errno);
  }
  fail(target, "creating a temporary file", EEXIST);
}

}  // namespace

// A staged output: a temporary file to rename over target, or data to write into it.
struct OutputFiles::Staged {
  fs::path target;
  fs::path temporary;  // empty for a target written into
  std::string data;    // for a target written into

  Staged() = default;
  Staged(const Staged&) = delete;
  Staged& operator=(const Staged&) = delete;
  ~Staged() {
    if (!temporary.empty()) ::unlink(temporary.c_str());
  }
};

OutputFiles::OutputFiles() = default;
OutputFiles::~OutputFiles() = default;

void OutputFiles::stage(const fs::path& requested, std::string data) {
  auto staged = std::make_unique<Staged>();
  struct stat existing{};
  const bool exists = ::stat(requested.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) fail(requested, "checking the target", EISDIR);
  if (exists && (!S_ISREG(existing.st_mode) || namesDescriptor(requested))) {
    staged->target = requested;
    staged->data = std::move(data);
    staged_.push_back(std::move(staged));
    return;
  }

  fs::path target = requested;
  std::error_code ec;
  if (fs::is_symlink(requested, ec)) {
    target = fs::weakly_canonical(requested, ec);
    if (ec) throw SvgError(requested.string() + ": cannot be written: " + ec.message());
  }
  auto [path, fd] = createTemporary(target);
  staged->target = target;
  staged->temporary = std::move(path);
  FileDescriptor file(fd);
  if (exists && ::fchmod(file.get(), existing.st_mode & 07777) != 0) fail(target, "setting permissions", errno);
  writeAll(file.get(), data, target);
  if (::fsync(file.get()) != 0) fail(target, "flushing", errno);
  if (!file.close()) fail(target, "closing", errno);
  staged_.push_back(std::move(staged));
}

void OutputFiles::commit() {
  std::vector<std::unique_ptr<Staged>> staged = std::move(staged_);
  staged_.clear();
  for (const auto& s : staged) {
    if (!s->temporary.empty()) continue;
    // Never created: a target that went away since it was staged is not made a file here.
    const FileDescriptor file(::open(s->target.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) fail(s->target, "opening", errno);
    writeAll(file.get(), s->data, s->target);
  }
  for (const auto& s : staged) {
    if (s->temporary.empty()) continue;
    if (::rename(s->temporary.c_str(), s->target.c_str()) != 0) fail(s->target, "renaming", errno);
    s->temporary.clear();
    // Make the rename itself durable; a folder that cannot be synced leaves the file written.
    const fs::path folder = s->target.has_parent_path() ? s->target.parent_path() : ".";
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
  }
}

void writeFileAtomically(const fs::path& target, std::string_view data) {
  OutputFiles files;
  files.stage(target, std::string(data));
  files.commit();
}

}  // namespace tarquel::svg
