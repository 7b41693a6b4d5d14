/*
 * Runs a program on Windows and hands back its exit status and all it wrote to its two output
 * streams. The arguments are turned from UTF-8 into one quoted command line, and the child is
 * started on two pipes with NUL as its input. The parent then closes its copies of the child's
 * ends, drains both pipes, and only after that waits for the exit status. A failure to set up or
 * start the child is thrown as a runtime_error.
 */
#include <windows.h>

#include <thread>

#include "apps/common/windows_handle.h"
#include "apps/common/windows_quoting.h"
#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  // The first call only measures. The length is passed explicitly, so the count includes no
  // terminating null; an empty string has returned already, as a length of 0 is an error to this
  // function.
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) throw std::runtime_error("not UTF-8: " + utf8);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
  return text;
}

void readAll(HANDLE from, std::string& into) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
}

}  // namespace

ToolRun runProgram(const std::string& program, const std::vector<std::string>& args) {
  const std::wstring application = std::filesystem::absolute(std::filesystem::path(wide(program))).wstring();
  std::wstring commandLine = quotedWord(application);
  for (const std::string& arg : args) commandLine += L" " + quotedWord(wide(arg));

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle outRead, outWrite, errRead, errWrite, input;
  if (!CreatePipe(&outRead.h, &outWrite.h, &inherit, 0) || !CreatePipe(&errRead.h, &errWrite.h, &inherit, 0))
    throw std::runtime_error("CreatePipe failed");
  // Only the child's ends are inherited.
  SetHandleInformation(outRead.h, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead.h, HANDLE_FLAG_INHERIT, 0);
  input.h = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  if (input.h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open NUL");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.h;
  startup.hStdOutput = outWrite.h;
  startup.hStdError = errWrite.h;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process))
    throw std::runtime_error("cannot start " + program + ": error " + std::to_string(GetLastError()));
  Handle processHandle, threadHandle;
  processHandle.h = process.hProcess;
  threadHandle.h = process.hThread;
  // While the parent holds a write end open, ReadFile sees no end of the pipe, and readAll would
  // wait forever after the child has gone.
  outWrite.close();
  errWrite.close();
  input.close();

  // Both streams are read as they come, so that neither pipe fills while the other waits.
  ToolRun run;
  std::thread errors([&] { readAll(errRead.h, run.err); });
  readAll(outRead.h, run.out);
  errors.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  run.status = static_cast<int>(status);
  return run;
}

}  // namespace tarquel::cli::testing
