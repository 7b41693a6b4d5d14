/*
 * Holds a drawing by an exclusive flock on its file, whose descriptor stays open from the
 * constructor to release or the destructor. The constructor first settles which file it has locked
 * and then reads the address left in it; keep overwrites that address under the same lock.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "apps/studio/drawing_lock.h"
#include "apps/studio/state_folder.h"

namespace tarquel::studio {
namespace {

constexpr size_t kMostKept = 4096;

std::string contentsOf(int fd) {
  std::string text(kMostKept, '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

}  // namespace

DrawingLock::DrawingLock(const std::filesystem::path& folder, const std::filesystem::path& drawing)
    : path_(folder / (drawingKey(drawing) + ".studio")) {
  // A lock taken on a file that the studio before removed as it ended is no lock of the path's:
  // the file is opened again until the one locked is the one the path names.
  int fd = -1;
  for (;;) {
    fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + path_.string() + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // contentsOf and close can change errno, so it is saved first. The lock is advisory, so the
      // text can be read without holding it.
      const int error = errno;
      const std::string kept = contentsOf(fd);
      ::close(fd);
      if (error == EWOULDBLOCK) throw detail::shownElsewhere(drawing, kept);
      throw std::runtime_error("cannot lock " + path_.string() + ": " + std::strerror(error));
    }
    struct stat locked {}, named {};
    if (::fstat(fd, &locked) == 0 && ::lstat(path_.c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
        locked.st_dev == named.st_dev) {
      break;
    }
    ::close(fd);
  }
  file_ = fd;
  previous_ = detail::addressIn(contentsOf(fd));
}

DrawingLock::~DrawingLock() {
  if (file_ >= 0) ::close(static_cast<int>(file_));
}

void DrawingLock::keep(const PageAddress& address) {
  const std::string text = detail::addressText(address);
  const int fd = static_cast<int>(file_);
  // Emptying the file first leaves no tail of a longer old text behind a shorter new one, which
  // would not parse as JSON.
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("cannot write " + path_.string() + ": " + std::strerror(errno));
}

// The name goes while the lock is still held: a studio that opened the file earlier then locks an
// inode that path_ no longer names, and opens again. With file_ at -1 the destructor does not
// close twice.
void DrawingLock::release() {
  ::unlink(path_.c_str());
  ::close(static_cast<int>(file_));
  file_ = -1;
}

}  // namespace tarquel::studio
