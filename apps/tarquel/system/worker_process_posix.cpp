#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "apps/common/errors.h"
#include "apps/tarquel/jobs/worker_process.h"

extern char** environ;

namespace tarquel::cli {

// One socket serves both ways: a write to a worker that has ended fails with EPIPE
// (MSG_NOSIGNAL) instead of killing this process. Made close-on-exec, so that no other worker
// holds it open and its end is seen when its own worker ends.
struct WorkerProcess::Process {
  pid_t pid = -1;
  int socket = -1;
  bool waited = false;
  int status = 0;
};

WorkerProcess::WorkerProcess(const std::vector<std::string>& words, const std::string& environment)
    : process_(std::make_unique<Process>()) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
    throw InputError(std::string("cannot start a worker process: socketpair: ") + std::strerror(errno));

  std::vector<std::string> argumentText{"tarquel"};
  argumentText.insert(argumentText.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& word : argumentText) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  const std::string name = environment.substr(0, environment.find('=') + 1);
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (name.empty() || std::strncmp(*variable, name.c_str(), name.size()) != 0) envp.push_back(*variable);
  }
  std::string added = environment;
  if (!added.empty()) envp.push_back(added.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  // The worker dies of a broken connection as any program would, whatever this one ignores.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // The running program by its own path, so that the worker is named as it is; the link
  // itself when that cannot be read.
  std::error_code unread;
  std::string program = std::filesystem::read_symlink("/proc/self/exe", unread).string();
  if (unread) program = "/proc/self/exe";
  const int spawned = posix_spawn(&process_->pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (spawned != 0) {
    close(ends[0]);
    throw InputError(std::string("cannot start a worker process: ") + std::strerror(spawned));
  }
  process_->socket = ends[0];
}

WorkerProcess::~WorkerProcess() { wait(); }

bool WorkerProcess::write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = send(process_->socket, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

size_t WorkerProcess::read(char* data, size_t size) {
  while (true) {
    const ssize_t n = recv(process_->socket, data, size, 0);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) return 0;
  }
}

std::string WorkerProcess::wait() {
  Process& p = *process_;
  if (!p.waited) {
    close(p.socket);
    while (waitpid(p.pid, &p.status, 0) < 0 && errno == EINTR) {
    }
    p.waited = true;
  }
  if (WIFSIGNALED(p.status)) {
    const int signal = WTERMSIG(p.status);
    return "by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
  }
  return "with exit status " + std::to_string(WEXITSTATUS(p.status));
}

}  // namespace tarquel::cli
