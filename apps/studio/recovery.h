// A drawing's recovery: what Save would write now, kept in a private file of the studio's state
// folder while the drawing has unsaved changes, so that they outlive a studio that is killed or
// crashes. The file is the first line "tarquel studio recovery 1", a line of JSON naming the
// drawing's absolute path and the stamp of the contents the changes were made on ({"drawing",
// "size", "hash"}), then the drawing's text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "apps/studio/file_stamp.h"

namespace tarquel::studio {

struct Recovered {
  std::filesystem::path drawing;  // absolute
  FileStamp base;                 // the drawing's file as the changes' studio last read or saved it
  std::string text;               // the drawing with the changes
  std::filesystem::file_time_type written;
};

class RecoveryFile {
 public:
  // The recovery of drawing (an absolute path) in folder, a private folder (stateFolder()).
  RecoveryFile(const std::filesystem::path& folder, const std::filesystem::path& drawing);

  const std::filesystem::path& path() const { return path_; }

  // Replaces the recovery atomically (platform/svg/atomic_write.h) with text, readable by the
  // user alone. Throws std::runtime_error naming the file and the fault.
  void write(const FileStamp& base, std::string_view text) const;
  // The recovery of this drawing; nullopt when there is none, or it is another drawing's (two
  // paths of one hash). Throws std::runtime_error for a file that cannot be read or is not a
  // recovery.
  std::optional<Recovered> read() const;
  // Removes the recovery, if there is one; failures are ignored (it is left as it was).
  void remove() const;
  // Keeps recovered, a recovery that is not used, as "<its stem>-<time>.svg" beside it (the
  // drawing with the changes, to open as any drawing) and removes the recovery; returns the new
  // file. Throws std::runtime_error when it cannot be written.
  std::filesystem::path setAside(const Recovered& recovered) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path drawing_;
};

}  // namespace tarquel::studio
