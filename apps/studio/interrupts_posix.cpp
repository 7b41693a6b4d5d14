/*
 * Hands SIGINT and SIGTERM to Studio::interrupt from a thread that takes them with sigwait, until
 * the destructor ends it.
 */
#include <pthread.h>
#include <signal.h>

#include <thread>

#include "apps/studio/interrupts.h"
#include "apps/studio/studio.h"

namespace tarquel::studio {

// SIGINT and SIGTERM are blocked and waited for on a thread; SIGUSR1 ends that thread.
struct InterruptWatch::Watching {
  sigset_t set;
  sigset_t before;
  std::thread thread;
};

InterruptWatch::InterruptWatch(Studio& studio) : watching_(std::make_unique<Watching>()) {
  Watching& w = *watching_;
  sigemptyset(&w.set);
  sigaddset(&w.set, SIGINT);
  sigaddset(&w.set, SIGTERM);
  sigaddset(&w.set, SIGUSR1);
  // Blocked before the thread starts, so that it inherits the mask: a signal left unblocked could
  // take its default action and end the process.
  pthread_sigmask(SIG_BLOCK, &w.set, &w.before);
  w.thread = std::thread([&w, &studio] {
    int signal = 0;
    while (sigwait(&w.set, &signal) == 0 && signal != SIGUSR1) studio.interrupt(signal == SIGTERM);
  });
}

InterruptWatch::~InterruptWatch() {
  pthread_kill(watching_->thread.native_handle(), SIGUSR1);
  // Joined before watching_ is freed, since the thread reads its set.
  watching_->thread.join();
  pthread_sigmask(SIG_SETMASK, &watching_->before, nullptr);
}

}  // namespace tarquel::studio
