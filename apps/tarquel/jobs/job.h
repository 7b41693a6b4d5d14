// What run and play share: the input drawing, the paths to select, where the result goes,
// and the steps from opening the drawing to writing the result.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/drawing.h"
#include "apps/common/file_key.h"
#include "apps/tarquel/command_line/options.h"
#include "apps/tarquel/jobs/session.h"
#include "platform/actions/action_set.h"

namespace tarquel::cli {

// The options every command that loads plug-ins accepts, and those of run and play.
inline constexpr OptionSpec kPluginsOption{"--plugins", true, false};
inline constexpr OptionSpec kJobOptions[] = {
    {"-o", true, false}, {"--select", true, true}, {"--overwrite", false, false}, kPluginsOption};
// The options of run and play for several drawings and for what is said of them.
inline constexpr OptionSpec kBatchOptions[] = {
    {"--out-dir", true, false}, {"--in-place", false, false}, {"-q", false, false}, {"-v", false, false}};

// The plug-ins folder of --plugins, else defaultPluginFolder().
std::filesystem::path pluginFolder(const Arguments& args);

struct Job {
  std::filesystem::path input;                  // "-" for standard input
  std::optional<std::filesystem::path> output;  // stdout when absent
  std::vector<std::string> ids;                 // the elements to select; every path when empty (and no shapes)
  std::vector<size_t> shapes;                   // shapes to select by number too (the browser's studio)
  std::vector<ShapeAnchor> anchors;             // of those, shapes with anchors here have only these selected
  bool overwrite = false;                       // -o may name the input
  // The output is a file of an --out-dir, named by us: a symbolic link there is none of
  // ours, and is refused rather than followed.
  bool linkRefused = false;

  // From the input argument and the options -o ('-' for standard output), --select
  // (comma-separated ids, repeatable), --overwrite and --out-dir (linkRefused). Throws
  // UsageError for an empty id, and for -o naming the input without --overwrite.
  static Job from(const Arguments& args, const std::string& input);

  // Refuses (UsageError) a file the run would write besides the output, such as the action
  // file of --record, when it is the input or the output.
  void checkSideFile(const std::filesystem::path& file, const std::string& option) const;
};

// A file a run writes besides its result, such as the action set of --record.
struct SideFile {
  std::filesystem::path path;
  std::string text;
};

// The action set as the text of a side file. Throws InputError for a set that no file can
// hold (an event name that is not UTF-8, a real that is not finite).
SideFile actionSetFile(const actions::ActionSet& set, const std::filesystem::path& path);

// Writes every output of a run together: each side file and the result (to the job's output,
// else to out) is first written in full beside its target, then out is written, then every
// target is replaced at once. The result is packed as gzip for an output named *.svgz (any
// case), and for standard output when the input was packed (packedInput). A target that is not a regular file (a FIFO, a device,
// /dev/stdout) is written into rather than replaced. Throws InputError naming the file and
// the fault; no file has changed then, unless the fault came in the last step. An output that
// is refused a link (linkRefused) and is one says so.
void writeOutputs(const Job& job, const std::vector<SideFile>& sideFiles, std::string result, std::ostream& out,
                  bool packedInput = false);

class Drawing;

// What runJob says besides failures: with quiet, no warnings; with verbose, a line for the
// run (changeText), then one for each of the lines that steps gives for the drawing, if any:
// the parts of the last play, such as each action of a set.
struct Telling {
  bool quiet = false;
  bool verbose = false;
  std::function<std::vector<std::string>(const Drawing&)> steps;
};

// What a run says of the drawing it opened: its warnings unless quiet (Drawing::warn), and
// with verbose, when neither width nor height gives it a real size, that its unit is not
// known.
void tellReading(const Drawing& drawing, const Telling& telling, std::ostream& err);

// What a run did to the shapes of the drawing selected in before: "changed 3 of the 4 selected
// shapes, 12 anchors before and 10 after, in 2.1 ms", the anchors those of their paths; the
// paths the run added are told apart ("and added 2 paths").
std::string changeText(const host::DocumentContent& before, const host::DocumentContent& after, const Drawing& drawing,
                       double milliseconds);

// Opens the job's input in the session's host with its selection, calls play, and when it
// succeeded asks sideFiles for the files to write besides the result and writes them all
// with the result (writeOutputs). When play fails on a selection of several shapes, the
// shapes it fails on are left as they were and the others done (runIsolated, isolation.h,
// playing again with play); each one left is named with why (failureText, run_report.h) in a
// warning on err, and so is each selected shape that came back unchanged, with one count of
// the shapes changed (unless verbose, whose line gives it). Returns kExitDone when something
// was written; kExitFailed, writing nothing, when no path is selected, every shape failed, or
// the failure was not one shape's (no shape failed alone), said on err with what failed (the
// filter or the action file), where and why. Throws InputError for an input that cannot be
// read or opened and an output that cannot be written.
int runJob(Session& session, const Job& job, const std::string& what, const std::function<PlayOutcome()>& play,
           const std::function<std::vector<SideFile>()>& sideFiles, std::ostream& out, std::ostream& err,
           Telling telling = {});

}  // namespace tarquel::cli
