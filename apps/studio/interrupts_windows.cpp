#include <windows.h>

#include <mutex>

#include "apps/studio/interrupts.h"
#include "apps/studio/studio.h"

namespace tarquel::studio {

// The console calls its handlers on a thread of its own, with no place for a context: the
// studio watched is kept here.
struct InterruptWatch::Watching {
  static inline std::mutex lock;
  static inline Studio* studio = nullptr;
  // Set when the studio has ended: a console that is closing waits for it, since the process
  // ends as soon as the handler returns.
  static inline HANDLE ended = nullptr;

  static BOOL WINAPI handle(DWORD event) {
    {
      const std::lock_guard hold(lock);
      if (studio == nullptr) return FALSE;
      studio->interrupt(event != CTRL_C_EVENT);
    }
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
      WaitForSingleObject(ended, 4000);  // the system allows about 5 s
    return TRUE;
  }
};

InterruptWatch::InterruptWatch(Studio& studio) : watching_(std::make_unique<Watching>()) {
  const std::lock_guard hold(Watching::lock);
  Watching::studio = &studio;
  Watching::ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(Watching::handle, TRUE);
}

InterruptWatch::~InterruptWatch() {
  {
    const std::lock_guard hold(Watching::lock);
    Watching::studio = nullptr;
  }
  SetEvent(Watching::ended);
  SetConsoleCtrlHandler(Watching::handle, FALSE);
}

}  // namespace tarquel::studio
