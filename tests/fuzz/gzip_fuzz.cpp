// gzip: any bytes are unpacked or refused with SvgError, never a crash, and never past the
// limit asked for; any bytes packed unpack to themselves, and a .svgz reader that unpacks
// what it packed reads it back whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/svg/gzip.h"
#include "platform/svg/svg_error.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarquel::svg;
  using tarquel::fuzz::require;
  const std::string bytes = tarquel::fuzz::textOf(data, size);

  // The fuzzer's inputs, with the gzip magic in front so that most reach the DEFLATE decoder.
  for (const std::string& input : {bytes, std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + bytes}) {
    constexpr size_t limit = size_t{1} << 20;
    try {
      require(gunzip(input, limit).size() <= limit, "unpacking stops at its limit");
    } catch (const SvgError&) {
    }
  }

  const std::string packed = gzip(bytes);
  require(isGzip(packed), "what is packed begins as a gzip file");
  require(gunzip(packed) == bytes, "what is packed unpacks to itself");
  return 0;
}
