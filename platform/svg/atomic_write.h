// Writing files so that readers see either the old contents or the new, never a part, and so
// that the files of one run change together or not at all. Drawings and action files alike
// are written here.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarquel::svg {

// The files one run writes, committed together at its end. stage writes each regular file
// in full to a new file in its folder, readable by the user alone until written; commit then
// puts every one of them in its target's place. A target that exists and is not a regular
// file (a FIFO, a device such as /dev/null, a terminal) or that names an open file descriptor
// (/dev/stdout, /dev/fd/N) is never replaced: commit writes into it, appending, before the
// first rename. An existing target keeps its permissions. A symbolic link is written through
// (the file it points to is replaced) only when it is the user's own or the superuser's, in a
// folder that no one else may write; any other is refused. Destroyed without a commit, the
// set removes every file it made, and no target changes; a run killed on the way leaves no
// file of its own behind on Linux, and elsewhere a temporary file that a later run in that
// folder removes. Failures throw SvgError "<target>: cannot be written: <step>: <reason>", the
// targets not yet committed left as they were.
class OutputFiles {
 public:
  OutputFiles();
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // Writes data for target: to a temporary file next to it, or, for a target written into,
  // keeps it for commit. Throws for a folder in the place of the file, a symbolic link that
  // is not followed, and any failure to create, write or flush the temporary file.
  void stage(const std::filesystem::path& target, std::string data);
  // Writes into the targets that are written into, then renames the staged files over
  // theirs, in the order staged. Throws on the first failure; the set is empty afterwards.
  void commit();

 private:
  struct Staged;
  std::vector<std::unique_ptr<Staged>> staged_;
};

// One file, staged and committed at once.
void writeFileAtomically(const std::filesystem::path& target, std::string_view data);

}  // namespace tarquel::svg
