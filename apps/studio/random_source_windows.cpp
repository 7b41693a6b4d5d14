/*
 * Fills a buffer with one call of BCryptGenRandom and turns a failure status into an exception.
 */
#include <windows.h>

#include <bcrypt.h>

#include <system_error>

#include "apps/studio/random_source.h"

namespace tarquel::studio {

void fillRandom(unsigned char* bytes, size_t count) {
  const NTSTATUS status = BCryptGenRandom(nullptr, bytes, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  // Failures are the negative values of NTSTATUS.
  if (status < 0)
    throw std::system_error(static_cast<int>(status), std::system_category(), "cannot read the system's random source");
}

}  // namespace tarquel::studio
