/*
 * Settles where each result goes before anything runs, then works through the drawings in order.
 * Batch::from turns the options and inputs into a list of jobs and refuses clashing options or
 * output names while no drawing has been touched. runBatch takes that list through one session: a
 * batch that is not many goes straight to runJob, and otherwise each job's messages are collected
 * and its failure noted so that the next job still runs.
 */
#include "apps/tarquel/batch.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <sstream>
#include <system_error>

#include "apps/tarquel/cli_error.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

Batch Batch::from(const Arguments& args, std::span<const std::string> inputs) {
  Batch batch;
  batch.telling.quiet = args.has("-q");
  batch.telling.verbose = args.has("-v");
  if (batch.telling.quiet && batch.telling.verbose) throw UsageError("-q and -v do not go together");
  const std::optional<std::string> outDir = args.value("--out-dir");
  const bool inPlace = args.has("--in-place");
  if (outDir && inPlace) throw UsageError("--out-dir and --in-place do not go together");
  batch.many = inputs.size() > 1 || outDir || inPlace;
  if (!batch.many) {
    // inputs must hold at least one entry here, since front() of an empty span is undefined.
    batch.jobs.push_back(Job::from(args, inputs.front()));
    return batch;
  }
  if (!outDir && !inPlace)
    throw UsageError("several inputs need --out-dir DIR for the results, or --in-place to replace the inputs");
  if (args.has("-o")) throw UsageError("-o names one output; with " + std::string(outDir ? "--out-dir" : "--in-place") +
                                       " each result is named after its input");
  if (outDir) batch.outDir = svg::utf8Path(*outDir);

  std::map<std::filesystem::path, std::string> names;  // each output's input
  for (const std::string& input : inputs) {
    if (input == "-") throw UsageError("standard input ('-') has no name to write back to; give it alone, with -o");
    Job job = Job::from(args, input);
    if (inPlace) {
      job.output = job.input;
      job.overwrite = true;
    } else {
      job.output = *batch.outDir / job.input.filename();
      if (sameFile(*job.output, job.input))
        throw UsageError("--out-dir " + *outDir + " holds the input " + input + "; give --in-place to replace it");
      // With --out-dir out, a/x.svg and b/x.svg both lead to out/x.svg: the second emplace adds
      // nothing and at still points to a/x.svg, which the message names as the other input.
      const auto [at, added] = names.emplace(fileKey(job.output->lexically_normal()), input);
      if (!added) throw UsageError("the inputs " + at->second + " and " + input + " would both be written to " +
                                   job.output->string());
    }
    batch.jobs.push_back(std::move(job));
  }
  return batch;
}

int runBatch(Session& session, const Batch& batch, const std::string& what, const std::function<PlayOutcome()>& play,
             const std::function<std::vector<SideFile>()>& sideFiles, Console& console) {
  bool sideFilesGiven = false;
  // Hands out the side files at most once, however many jobs ask; later calls get an empty list.
  // The flag is set before sideFiles runs, so one that throws is not tried again for the next
  // drawing.
  const auto once = [&] {
    if (sideFilesGiven) return std::vector<SideFile>();
    sideFilesGiven = true;
    return sideFiles();
  };
  if (!batch.many) return runJob(session, batch.jobs.front(), what, play, once, console.out, console.err, batch.telling);

  if (batch.outDir) {
    std::error_code error;
    std::filesystem::create_directories(*batch.outDir, error);
    // The result of create_directories is no help, being false for a folder that exists already,
    // so the error code and a look at the path decide.
    if (error || !std::filesystem::is_directory(*batch.outDir))
      throw InputError("--out-dir " + batch.outDir->string() + ": cannot make that folder" +
                       (error ? ": " + error.message() : ""));
  }
  const bool progress = batch.jobs.size() > 1 && !batch.telling.quiet && errorIsTerminal();
  int worst = kExitDone;
  std::vector<std::string> failed;
  for (size_t i = 0; i < batch.jobs.size(); ++i) {
    const Job& job = batch.jobs[i];
    // "\r\033[K" goes back to the start of the line and clears it, so each progress text replaces
    // the one before.
    if (progress) console.err << "\r\033[K[" << i + 1 << '/' << batch.jobs.size() << "] " << job.input.string() << std::flush;
    // Held while the progress line stands, so that it never runs into a message.
    std::ostringstream said;
    int status = kExitDone;
    try {
      // Only an InputError stays with its own file; any other exception leaves the loop and ends
      // the batch.
      status = runJob(session, job, job.input.string() + ": " + what, play, once, console.out, said, batch.telling);
    } catch (const InputError& e) {
      said << "tarquel: " << e.what() << '\n';
      status = kExitError;
    }
    if (progress) console.err << "\r\033[K";
    console.err << said.str() << std::flush;
    if (status != kExitDone) failed.push_back(job.input.string());
    worst = std::max(worst, status);
  }
  if (!failed.empty() && batch.jobs.size() > 1) {
    std::string list;
    for (const std::string& f : failed) list += (list.empty() ? "" : ", ") + f;
    console.err << "tarquel: " << failed.size() << " of " << batch.jobs.size() << " drawings failed: " << list << '\n';
  }
  return worst;
}

}  // namespace tarquel::cli
