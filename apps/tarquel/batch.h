// Several drawings in one run or play: each input with where its result goes, run one after
// the other in one session, each succeeding or failing on its own.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "apps/tarquel/commands.h"
#include "apps/tarquel/job.h"

namespace tarquel::cli {

struct Batch {
  std::vector<Job> jobs;
  Telling telling;
  std::optional<std::filesystem::path> outDir;  // --out-dir, made when missing
  // Results go to files named after the inputs (several inputs, --out-dir or --in-place), and
  // each file's messages name it.
  bool many = false;

  // From the inputs and the options -o, --select, --overwrite, --out-dir, --in-place, -q and
  // -v. Throws UsageError for several inputs without --out-dir or --in-place, -o with either,
  // both together, standard input ('-') with either, two inputs of one name in --out-dir, an
  // --out-dir that holds an input (--in-place replaces inputs), and what Job::from refuses.
  static Batch from(const Arguments& args, std::span<const std::string> inputs);
};

// Runs each job with runJob (play and sideFiles as there; the side files are written with the
// first drawing that succeeds) and returns the worst exit status. With many, an input that
// cannot be read or an output that cannot be written fails that file alone (its message on
// err); a progress line stands on err while a batch runs when err is a terminal and the
// batch is not quiet; the end says how many failed. Throws InputError for an --out-dir that
// cannot be made, and what runJob throws when not many.
int runBatch(Session& session, const Batch& batch, const std::string& what, const std::function<PlayOutcome()>& play,
             const std::function<std::vector<SideFile>()>& sideFiles, Console& console);

// Whether standard error is a terminal (terminal_*.cpp).
bool errorIsTerminal();

}  // namespace tarquel::cli
