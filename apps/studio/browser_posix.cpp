#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "apps/studio/browser.h"

extern char** environ;

namespace tarquel::studio {

std::string openInBrowser(const std::string& url) {
  // The studio blocks Ctrl-C and SIGTERM in its threads (interrupts.h); the browser it starts
  // takes them as any program does.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::string program = "xdg-open";
  std::string address = url;
  char* const argv[] = {program.data(), address.data(), nullptr};
  pid_t child = 0;
  const int error = posix_spawnp(&child, "xdg-open", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return std::string("xdg-open cannot be started: ") + std::strerror(error);
  // xdg-open ends once the browser has the address; its end is waited for aside.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return {};
}

}  // namespace tarquel::studio
