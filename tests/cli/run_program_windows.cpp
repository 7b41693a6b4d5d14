/*
 * Starts a program with CreateProcessW, collects its two output streams through pipes and returns
 * them with its exit status. The words are turned from UTF-8 into UTF-16 and quoted into one
 * command line, since Windows passes no argument array. After the start the parent closes its
 * copies of the child's handles, drains one pipe on a second thread and the other on its own, and
 * then waits for the process.
 */
#include <windows.h>

#include <thread>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

std::wstring wide(const std::string& utf8) {
  // MultiByteToWideChar fails on a length of zero, so empty text must not reach the check below.
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) throw std::runtime_error("not UTF-8: " + utf8);
  std::wstring text(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), n);
  return text;
}

// One word of a command line, quoted so that the C runtime's parser gives it back as it is:
// backslashes are literal except before a quote, where they and the quote are escaped.
std::wstring quoted(const std::wstring& word) {
  // An empty word must be quoted, or it would vanish from the command line.
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // For a\"b one backslash is pending at the quote, so three are written before it: a pair for
    // the backslash and one for the quote.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  // Backslashes at the end are doubled, or the last would escape the closing quote.
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// Closes a handle when it goes.
struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  void close() {
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, CreatePipe leaves null.
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

void readAll(HANDLE from, std::string& into) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
}

}  // namespace

ToolRun runProgram(const std::string& program, const std::vector<std::string>& args) {
  const std::wstring application = std::filesystem::absolute(std::filesystem::path(wide(program))).wstring();
  std::wstring commandLine = quoted(application);
  for (const std::string& arg : args) commandLine += L" " + quoted(wide(arg));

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
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process))
    throw std::runtime_error("cannot start " + program + ": error " + std::to_string(GetLastError()));
  Handle processHandle, threadHandle;
  processHandle.h = process.hProcess;
  threadHandle.h = process.hThread;
  outWrite.close();
  errWrite.close();
  input.close();

  // Both streams are read as they come, so that neither pipe fills while the other waits.
  ToolRun run;
  // Each thread fills its own string; the join must come before run is returned.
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
