#include "apps/studio/drawing_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "apps/studio/state_folder.h"
#include "apps/tarquel/cli_error.h"

namespace tarquel::studio {
namespace {

constexpr size_t kMostKept = 4096;

std::optional<PageAddress> addressIn(const std::string& text) {
  try {
    const nlohmann::json kept = nlohmann::json::parse(text);
    PageAddress address{kept.at("port").get<uint16_t>(), kept.at("channel").get<uint16_t>(), kept.at("token").get<std::string>()};
    const bool tokenReads = address.token.size() == 64 && address.token.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (address.port == 0 || address.channel == 0 || !tokenReads) return std::nullopt;
    return address;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // cut short by the end of the studio that wrote it: no address
  }
}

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
  for (;;) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) throw std::runtime_error("cannot open " + path_.string() + ": " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      const std::optional<PageAddress> address = addressIn(contentsOf(fd_));
      ::close(fd_);
      fd_ = -1;
      if (error != EWOULDBLOCK) throw std::runtime_error("cannot lock " + path_.string() + ": " + std::strerror(error));
      throw cli::InputError(drawing.string() + " is shown by another Tarquel Studio already" +
                            (address ? ", at http://127.0.0.1:" + std::to_string(address->port) + "/?token=" + address->token : ""));
    }
    struct stat locked {}, named {};
    if (::fstat(fd_, &locked) == 0 && ::lstat(path_.c_str(), &named) == 0 && locked.st_ino == named.st_ino &&
        locked.st_dev == named.st_dev) {
      break;
    }
    ::close(fd_);
  }
  previous_ = addressIn(contentsOf(fd_));
}

DrawingLock::~DrawingLock() {
  if (fd_ >= 0) ::close(fd_);
}

void DrawingLock::keep(const PageAddress& address) {
  const std::string text = nlohmann::json{{"port", address.port}, {"channel", address.channel}, {"token", address.token}}.dump() + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("cannot write " + path_.string() + ": " + std::strerror(errno));
}

void DrawingLock::release() {
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace tarquel::studio
