/*
 * Starts this same program again as a worker and exchanges bytes with it over two pipes, joined to
 * its standard input and output. The constructor prepares the command line and environment, then
 * creates the pipes and the process under a lock shared by all starts. write and read use the pipe
 * ends kept in Process until wait closes them. The destructor calls wait as well, so destroying
 * the object can block until the worker ends.
 */
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <mutex>
#include <string>

#include "apps/common/errors.h"
#include "apps/common/windows_handle.h"
#include "apps/common/windows_quoting.h"
#include "apps/tarquel/jobs/worker_process.h"

namespace tarquel::cli {

namespace {
// To be called right after the failing step, before another system call replaces the thread's last
// error.
[[noreturn]] void cannotStart(const char* step) {
  throw InputError(std::string("cannot start a worker process: ") + step + " failed with error " +
                   std::to_string(GetLastError()));
}

// The arguments are in the code page that main's own were read in, as are ours.
std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures. As the length is given, no terminating NUL is counted.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring converted(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), n);
  return converted;
}

std::wstring programPath() {
  std::wstring self(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (length == 0) cannotStart("GetModuleFileNameW");
    if (length < self.size()) {
      self.resize(length);
      return self;
    }
    self.resize(self.size() * 2);
  }
}

// Our environment block with the variable of setting ("NAME=VALUE") put in place of NAME's.
std::wstring environmentWith(const std::wstring& setting) {
  // The name keeps its '=', so setting "A=1" replaces "A=0" but leaves "AB=2" alone.
  const std::wstring name = setting.substr(0, setting.find(L'=') + 1);
  const auto sameName = [&](const wchar_t* entry) {
    for (size_t i = 0; i < name.size(); ++i) {
      if (entry[i] == L'\0' || std::towupper(entry[i]) != std::towupper(name[i])) return false;
    }
    return true;
  };
  std::wstring block;
  if (wchar_t* ours = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = ours; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      if (!sameName(entry)) block.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(ours);
  }
  block.append(setting).push_back(L'\0');
  // A second NUL ends the block, as in "A=1\0B=2\0\0".
  block.push_back(L'\0');
  return block;
}

// Every handle a worker is to inherit is made inheritable while this is held, and closed in
// this process before it is let go, so that no worker inherits the ends of another's pipes
// (which would keep them open after that worker ends).
std::mutex starting;
}  // namespace

struct WorkerProcess::Process {
  Handle process;
  Handle toWorker;
  Handle fromWorker;
  bool waited = false;
  DWORD status = 0;
};

WorkerProcess::WorkerProcess(const std::vector<std::string>& words, const std::string& environment)
    : process_(std::make_unique<Process>()) {
  const std::wstring application = programPath();
  std::wstring commandLine = quotedWord(application);
  for (const std::string& word : words) commandLine += L" " + quotedWord(wide(word));
  std::wstring block;
  if (!environment.empty()) block = environmentWith(wide(environment));

  // Declared before the worker's handles, so that these are destroyed first, while the lock is
  // still held.
  const std::lock_guard<std::mutex> lock(starting);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle workerIn, workerOut, workerErr;
  if (!CreatePipe(&workerIn.h, &process_->toWorker.h, &inherit, 0)) cannotStart("CreatePipe");
  if (!CreatePipe(&process_->fromWorker.h, &workerOut.h, &inherit, 0)) cannotStart("CreatePipe");
  // Our own ends must not be inherited: a worker holding the writing end of its own input would
  // never see that input end.
  SetHandleInformation(process_->toWorker.h, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(process_->fromWorker.h, HANDLE_FLAG_INHERIT, 0);
  const HANDLE ourErr = GetStdHandle(STD_ERROR_HANDLE);
  if (ourErr != nullptr && ourErr != INVALID_HANDLE_VALUE)
    DuplicateHandle(GetCurrentProcess(), ourErr, GetCurrentProcess(), &workerErr.h, 0, TRUE, DUPLICATE_SAME_ACCESS);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = workerIn.h;
  startup.hStdOutput = workerOut.h;
  startup.hStdError = workerErr.h;
  PROCESS_INFORMATION started{};
  // The call may write into the command line, hence the mutable buffer. A null block gives the
  // worker our environment unchanged.
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                      block.empty() ? nullptr : block.data(), nullptr, &startup, &started))
    cannotStart("CreateProcessW");
  CloseHandle(started.hThread);
  process_->process.h = started.hProcess;
}

WorkerProcess::~WorkerProcess() { wait(); }

bool WorkerProcess::write(std::string_view data) {
  while (!data.empty()) {
    DWORD n = 0;
    if (!WriteFile(process_->toWorker.h, data.data(), static_cast<DWORD>(data.size()), &n, nullptr) || n == 0)
      return false;
    data.remove_prefix(n);
  }
  return true;
}

size_t WorkerProcess::read(char* data, size_t size) {
  DWORD n = 0;
  // A failed read, as when the worker has closed its end, returns 0 just like the end of the data.
  if (!ReadFile(process_->fromWorker.h, data, static_cast<DWORD>(size), &n, nullptr)) return 0;
  return n;
}

std::string WorkerProcess::wait() {
  Process& p = *process_;
  if (!p.waited) {
    // The pipes are closed before the wait, since a worker that reads until its input ends would
    // otherwise keep both processes waiting.
    p.toWorker.close();
    p.fromWorker.close();
    WaitForSingleObject(p.process.h, INFINITE);
    GetExitCodeProcess(p.process.h, &p.status);
    p.waited = true;
  }
  // Large codes are shown in hexadecimal, the usual form of Windows exception codes: an access
  // violation reads 0xC0000005, while 2 stays "with exit status 2".
  if (p.status > 255) {
    char code[16];
    snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(p.status));
    return std::string("with exit code ") + code;
  }
  return "with exit status " + std::to_string(p.status);
}

}  // namespace tarquel::cli
