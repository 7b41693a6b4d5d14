#include <windows.h>

#include "apps/tarquel/jobs/batch.h"

namespace tarquel::cli {

bool errorIsTerminal() {
  // A console that reads the escape sequences of the progress line, as Windows 10's does once
  // asked; an older console, a file, a pipe or NUL shows no progress.
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (error == INVALID_HANDLE_VALUE || error == nullptr || !GetConsoleMode(error, &mode)) return false;
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace tarquel::cli
