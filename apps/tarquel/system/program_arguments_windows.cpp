#include <windows.h>

#include <shellapi.h>

#include "apps/tarquel/system/program_arguments.h"

namespace tarquel::cli {
namespace {

// UTF-16 text in UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();  // the terminating NUL
  return out;
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
  // Split as the C runtime splits argv: quotes group words, backslashes escape only quotes.
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8(words[i]));
  LocalFree(words);
  return args;
}

}  // namespace tarquel::cli
