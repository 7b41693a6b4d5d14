// One studio to a drawing. The studio showing a drawing holds a lock on its file "<key>.studio"
// in the state folder for as long as it runs (the system frees it with the process, however it
// ends), and keeps the page's address there: its two ports and its token. A studio started on
// the drawing after one that did not end cleanly (the file is still there) takes that address
// again where it can, so that the page of the one that died reconnects; one that ends cleanly
// removes the file. The file is the user's alone, in a folder that is too. The lock is the
// system's, one file per system: flock on POSIX (drawing_lock_posix.cpp), LockFileEx on a
// byte past the address on Windows (drawing_lock_windows.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "apps/common/errors.h"

namespace tarquel::studio {

struct PageAddress {
  uint16_t port = 0;
  uint16_t channel = 0;
  std::string token;
};

class DrawingLock {
 public:
  // Takes the lock of drawing (an absolute path) in folder (stateFolder()). Throws
  // cli::InputError when another studio holds it, naming the address it keeps, and
  // std::runtime_error when the file cannot be opened.
  DrawingLock(const std::filesystem::path& folder, const std::filesystem::path& drawing);
  // Lets the lock go, keeping the file (and the address in it).
  ~DrawingLock();
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;

  // The address that a studio on the drawing kept and did not remove: it did not end cleanly.
  const std::optional<PageAddress>& previous() const { return previous_; }
  // Keeps address in the file in place of what it held.
  void keep(const PageAddress& address);
  // The studio has ended cleanly: the file is removed.
  void release();

 private:
  std::filesystem::path path_;
  std::intptr_t file_ = -1;  // the system's descriptor or handle of the file, while it is open
  std::optional<PageAddress> previous_;
};

namespace detail {
// The address in the file's text; nullopt for none (a file cut short, or empty).
std::optional<PageAddress> addressIn(const std::string& text);
std::string addressText(const PageAddress& address);
// The refusal of a second studio on drawing, which names the address in the first one's text.
cli::InputError shownElsewhere(const std::filesystem::path& drawing, const std::string& kept);
}  // namespace detail

}  // namespace tarquel::studio
