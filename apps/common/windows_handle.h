// A Windows handle owned by the one who opened it: closed when it goes. Windows only.
#pragma once

#include <windows.h>

namespace tarquel::cli {

struct Handle {
  HANDLE h = nullptr;
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { close(); }
  void close() {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = nullptr;
  }
};

}  // namespace tarquel::cli
