/*
 * Writes a command's text to a file or a stream, turning an SvgError or a failed stream into
 * InputError.
 */
#include "apps/common/output_file.h"

#include <ostream>

#include "apps/common/errors.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

void writeTextFile(const std::filesystem::path& file, std::string_view text) {
  try {
    svg::writeFileAtomically(file, text);
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

void writeToStream(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushed before the check, so that a fault in sending buffered text shows there too.
  out.flush();
  if (!out) throw InputError("cannot write the result to standard output");
}

}  // namespace tarquel::cli
