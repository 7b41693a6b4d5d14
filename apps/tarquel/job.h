// What run and play share: the input drawing, the paths to select, where the result goes,
// and the steps from opening the drawing to writing the result.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "apps/tarquel/options.h"
#include "apps/tarquel/session.h"

namespace tarquel::cli {

// The options every command that loads plug-ins accepts, and those of run and play.
inline constexpr OptionSpec kPluginsOption{"--plugins", true, false};
inline constexpr OptionSpec kJobOptions[] = {
    {"-o", true, false}, {"--select", true, true}, {"--overwrite", false, false}, kPluginsOption};

// The plug-ins folder of --plugins, else defaultPluginFolder().
std::filesystem::path pluginFolder(const Arguments& args);

struct Job {
  std::filesystem::path input;
  std::optional<std::filesystem::path> output;  // stdout when absent
  std::vector<std::string> ids;                 // the elements to select; every path when empty
  bool overwrite = false;                       // -o may name the input

  // From the input argument and the options -o, --select (comma-separated ids, repeatable) and
  // --overwrite. Throws UsageError for an empty id, and for -o naming the input without
  // --overwrite.
  static Job from(const Arguments& args, const std::string& input);

  // Refuses (UsageError) a file the run would write besides the output, such as the action
  // file of --record, when it is the input or the output.
  void checkSideFile(const std::filesystem::path& file, const std::string& option) const;
};

// Whether two paths name one file: the same file when both exist, else the same absolute
// path once normalised.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Opens the job's input in the session's host with its selection, calls play, and when it
// succeeded calls done (which may write files of its own) and writes the result to the
// output, or to out. Returns kExitDone; kExitFailed, writing nothing, when no path is
// selected or play did not succeed, said on err with what (the filter or the action file).
// Throws InputError for an input that cannot be read or opened and an output that cannot be
// written.
int runJob(Session& session, const Job& job, const std::string& what, const std::function<PlayOutcome()>& play,
           const std::function<void()>& done, std::ostream& out, std::ostream& err);

}  // namespace tarquel::cli
