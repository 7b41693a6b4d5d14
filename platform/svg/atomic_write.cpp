#include "platform/svg/atomic_write.h"

#include <string>
#include <system_error>
#include <utility>

#include "platform/svg/file_replace_p.h"
#include "platform/svg/svg_error.h"

namespace tarquel::svg {

namespace fs = std::filesystem;

// A staged output: a temporary file to put in target's place, or data to write into it.
struct OutputFiles::Staged {
  fs::path target;
  system::TemporaryFile temporary;  // null for a target written into
  std::string data;                 // for a target written into
};

OutputFiles::OutputFiles() = default;
OutputFiles::~OutputFiles() = default;

void OutputFiles::stage(const fs::path& requested, std::string data) {
  auto staged = std::make_unique<Staged>();
  staged->target = system::followLinks(requested);
  const system::Target kind = system::classify(staged->target);
  if (kind == system::Target::folder) {
    throw SvgError(requested.string() + ": cannot be written: checking the target: " +
                   std::make_error_code(std::errc::is_a_directory).message());
  }
  if (kind == system::Target::writtenInto) {
    staged->data = std::move(data);
  } else {
    staged->temporary = system::writeTemporary(staged->target, data);
  }
  staged_.push_back(std::move(staged));
}

void OutputFiles::commit() {
  std::vector<std::unique_ptr<Staged>> staged = std::move(staged_);
  staged_.clear();
  // Never created: a target that went away since it was staged is not made a file here.
  for (const auto& s : staged) {
    if (!s->temporary) system::writeInto(s->target, s->data);
  }
  for (const auto& s : staged) {
    if (s->temporary) system::replace(std::move(s->temporary), s->target);
  }
}

void writeFileAtomically(const fs::path& target, std::string_view data) {
  OutputFiles files;
  files.stage(target, std::string(data));
  files.commit();
}

}  // namespace tarquel::svg
