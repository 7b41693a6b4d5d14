/*
 * Fills a buffer from getrandom, asking again for the rest whenever a call gives fewer bytes than
 * asked.
 */
#include <sys/random.h>

#include <cerrno>
#include <system_error>

#include "apps/studio/random_source.h"

namespace tarquel::studio {

void fillRandom(unsigned char* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got < 0) {
      // A signal came before any byte was given: filled stands, so the same request is repeated.
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "cannot read the system's random source");
    }
    filled += static_cast<size_t>(got);
  }
}

}  // namespace tarquel::studio
