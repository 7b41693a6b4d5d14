// The screen that dialogs are placed on.
#pragma once

#include <cstdint>

namespace tarquel::dialogs {

// In pixels. A dialog opens centred on it, or where the front end asks (placement.h), and is
// kept on it when moved.
struct Screen {
  int32_t width = 1280;
  int32_t height = 1024;
};

}  // namespace tarquel::dialogs
