// The system's source of random bytes for secrets: getrandom on Linux
// (random_source_posix.cpp), BCryptGenRandom on Windows (random_source_windows.cpp).
#pragma once

#include <cstddef>

namespace tarquel::studio {

// Fills bytes[0, count) from the system's random source. Throws std::system_error when it fails.
void fillRandom(unsigned char* bytes, size_t count);

}  // namespace tarquel::studio
