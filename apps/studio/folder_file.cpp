/*
 * Turns a typed name into a path directly inside the folder, or throws NameError with the reason.
 * The text is checked first, the extension is settled next, and the disk is asked last about the
 * finished name; nothing is created here.
 */
#include "apps/studio/folder_file.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "platform/svg/utf8_path.h"

namespace tarquel::studio {

std::filesystem::path fileInFolder(const std::filesystem::path& folder, std::string_view name,
                                   std::string_view extension) {
  if (name.empty()) throw NameError("give the file a name");
  if (std::any_of(name.begin(), name.end(), [](char c) {
        // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from counting as
        // control characters.
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
      })) {
    throw NameError("a file name cannot hold '/', '\\' or control characters: the file stays in its drawing's folder");
  }
  if (name == "." || name == "..") throw NameError("'" + std::string(name) + "' is not a file name");
  if (const std::string why = systemRefusal(name); !why.empty()) throw NameError(why);
  std::string file(name);
  const std::string ext = svg::utf8Path(file).extension().string();
  // With ".svg", fox becomes fox.svg, while fox.v2 and fox.SVG are refused because the comparison
  // is exact.
  if (ext.empty()) {
    file += extension;
  } else if (ext != extension) {
    throw NameError("'" + file + "' does not end in " + std::string(extension));
  }
  // Measured with the extension added: 252 bytes plus .svg make 256 and are refused.
  if (file.size() > 255) throw NameError("the file name is longer than 255 bytes");
  const std::filesystem::path target = folder / svg::utf8Path(file);
  std::error_code error;
  // symlink_status does not follow a link, so one whose target is missing is seen too.
  const std::filesystem::file_status status = std::filesystem::symlink_status(target, error);
  if (std::filesystem::is_symlink(status))
    throw NameError("'" + file + "' is a symbolic link; the studio writes only files of the drawing's folder itself");
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw NameError("'" + file + "' exists and is not a plain file");
  return target;
}

}  // namespace tarquel::studio
