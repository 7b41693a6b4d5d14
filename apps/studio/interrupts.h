// Ctrl-C and the system's requests to end, as Studio::interrupt calls: on POSIX SIGINT and
// SIGTERM, waited for on a thread of their own since a signal handler could not queue them
// safely (interrupts_posix.cpp); on Windows the console's Ctrl-C, Ctrl-Break and close
// (interrupts_windows.cpp). Ctrl-C is a person at the terminal, who is warned of unsaved
// changes once; the others quit.
#pragma once

#include <memory>

namespace tarquel::studio {

class Studio;

class InterruptWatch {
 public:
  // Watches for the studio's whole run; made before the server starts its threads, which on
  // POSIX inherit the signals blocked here.
  explicit InterruptWatch(Studio& studio);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  struct Watching;
  std::unique_ptr<Watching> watching_;
};

}  // namespace tarquel::studio
