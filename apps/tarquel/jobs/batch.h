// Several drawings in one run or play: each input with where its result goes, each succeeding
// or failing on its own, several filtered at once by worker processes (batch_workers.h).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/jobs/batch_workers.h"
#include "apps/tarquel/jobs/job.h"

namespace tarquel::cli {

// The options of run and play for filtering several drawings at once: -j N, and the one that
// makes the process a worker of another's batch, which no help lists.
inline constexpr OptionSpec kWorkerOptions[] = {{"-j", true, false}, {kBatchWorkerOption, false, false}};

struct Batch {
  std::vector<Job> jobs;
  Telling telling;
  std::optional<std::filesystem::path> outDir;  // --out-dir, made when missing
  // Results go to files named after the inputs (several inputs, --out-dir or --in-place), and
  // each file's messages name it.
  bool many = false;
  // -j: how many drawings are filtered at once (1: one after the other in this process); the
  // machine's hardware threads when not given.
  int workers = 1;
  // This process is a worker of another's batch (kBatchWorkerOption): its jobs are made one
  // by one (jobOf) as its parent names their inputs, and jobs is empty.
  bool serving = false;
  // The command's name and words, which start a worker on the same batch.
  std::vector<std::string> command;
  // What every job of many has but its input and output: the paths to select.
  Job each;
  bool inPlace = false;  // --in-place: each job's output is its input

  // The job of many for input (its name as UTF-8 text): each's, with input, and its output in
  // outDir or in place.
  Job jobOf(const std::string& input) const;

  // From the inputs and the options -o, --select, --overwrite, --out-dir, --in-place, -q, -v
  // and -j, for the command named name with the words given. A file that the inputs name
  // twice (by another path to it, or through a link) is filtered once, into --out-dir once
  // for each name it is written under. Throws UsageError for
  // several inputs without --out-dir or --in-place, -o with either, both together, standard
  // input ('-') with either, two inputs of one name in --out-dir, an --out-dir that holds an
  // input (--in-place replaces inputs), a -j that is not a positive whole number, and what
  // Job::from refuses. A worker's batch checks none of this about its inputs: its parent has.
  static Batch from(const Arguments& args, std::span<const std::string> inputs, std::string_view name,
                    std::span<const std::string> words);
};

// Runs each job with runJob (play and sideFiles as there; the side files, when sideFiles is
// given, are written with the first drawing that succeeds) and returns the worst exit status.
// With many, an input that cannot be read or an output that cannot be written fails that file
// alone; the drawings are filtered workers at a time, each file's messages held until it is
// done and written on err in the order of the inputs; a progress line stands on err while a
// batch runs when err is a terminal and the batch is not quiet; the end says how many failed.
// A worker (serving) takes its drawings from standard input instead (serveBatch). Throws
// InputError for an --out-dir that cannot be made, and what runJob throws when not many.
int runBatch(Session& session, const Batch& batch, const std::string& what, const std::function<PlayOutcome()>& play,
             const std::function<std::vector<SideFile>()>& sideFiles, Console& console);

// Whether standard error is a terminal (terminal_*.cpp).
bool errorIsTerminal();

}  // namespace tarquel::cli
