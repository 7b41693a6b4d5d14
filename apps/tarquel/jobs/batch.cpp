/*
 * Filters one or more drawings and gives one exit status for them all. Batch::from settles the
 * options, names an output for each input and drops repeated files; runBatch then runs the jobs. A
 * lone input goes straight to runJob, and a worker process answers its parent through serveBatch.
 * Otherwise drawings run in this process until the side files have been given, and the rest go to
 * BatchWorkers or run here too, with tell printing the outcomes in input order.
 */
#include "apps/tarquel/jobs/batch.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "apps/common/errors.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

namespace {
// -j: a whole number from 1.
int workersOf(const std::string& text) {
  int workers = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), workers);
  // from_chars stops at the first character it cannot use, so '4x' leaves end short of the end of
  // the text. '0' and '-2' parse but fall below 1, and a number too large for int sets error.
  if (error != std::errc() || end != text.data() + text.size() || workers < 1)
    throw UsageError("-j takes the number of drawings to filter at once, a whole number from 1, not '" + text + "'");
  return workers;
}

// The file an input names, as every path to it (through links, '.' and '..') resolves.
std::filesystem::path fileNamed(const std::filesystem::path& input) {
  std::error_code error;
  std::filesystem::path file = std::filesystem::weakly_canonical(input, error);
  if (error) file = std::filesystem::absolute(input, error).lexically_normal();
  return fileKey(file);
}
}  // namespace

Batch Batch::from(const Arguments& args, std::span<const std::string> inputs, std::string_view name,
                  std::span<const std::string> words) {
  Batch batch;
  batch.telling.quiet = args.has("-q");
  batch.telling.verbose = args.has("-v");
  if (batch.telling.quiet && batch.telling.verbose) throw UsageError("-q and -v do not go together");
  if (const std::optional<std::string> workers = args.value("-j")) {
    batch.workers = workersOf(*workers);
  } else {
    // hardware_concurrency may return 0 when the count is not known.
    batch.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  }
  batch.serving = args.has(kBatchWorkerOption);
  // The name must come first: BatchWorkers inserts kBatchWorkerOption right after it.
  batch.command.emplace_back(name);
  batch.command.insert(batch.command.end(), words.begin(), words.end());
  const std::optional<std::string> outDir = args.value("--out-dir");
  const bool inPlace = args.has("--in-place");
  if (outDir && inPlace) throw UsageError("--out-dir and --in-place do not go together");
  // A single input counts as many too when --out-dir or --in-place decides its output.
  batch.many = inputs.size() > 1 || outDir || inPlace;
  if (!batch.many) {
    batch.jobs.push_back(Job::from(args, inputs.front()));
    return batch;
  }
  if (!outDir && !inPlace)
    throw UsageError("several inputs need --out-dir DIR for the results, or --in-place to replace the inputs");
  if (args.has("-o")) throw UsageError("-o names one output; with " + std::string(outDir ? "--out-dir" : "--in-place") +
                                       " each result is named after its input");
  if (outDir) batch.outDir = svg::utf8Path(*outDir);
  batch.inPlace = inPlace;
  batch.each = Job::from(args, inputs.front());
  if (batch.serving) return batch;

  // A file named twice is filtered once: in place, a second run would filter the first one's
  // result again. (Two hard links are two files here: each name is replaced on its own.) Into
  // --out-dir, a file is filtered once for each name it is written under.
  std::set<std::filesystem::path> replaced;
  std::map<std::filesystem::path, std::pair<std::string, std::filesystem::path>> written;  // output: input, file
  for (const std::string& input : inputs) {
    if (input == "-") throw UsageError("standard input ('-') has no name to write back to; give it alone, with -o");
    Job job = batch.jobOf(input);
    const std::filesystem::path file = fileNamed(job.input);
    if (inPlace) {
      if (!replaced.insert(file).second) continue;
    } else {
      if (sameFile(*job.output, job.input))
        throw UsageError("--out-dir " + *outDir + " holds the input " + input + "; give --in-place to replace it");
      // try_emplace keeps the first entry, so at is the input that claimed the name first. With
      // --out-dir out, two different files x/a.svg and y/a.svg both lead to out/a.svg and are
      // refused, while x/a.svg given twice is skipped the second time.
      const auto [at, added] = written.try_emplace(fileKey(job.output->lexically_normal()), input, file);
      if (!added && at->second.second == file) continue;
      if (!added) throw UsageError("the inputs " + at->second.first + " and " + input + " would both be written to " +
                                   job.output->string());
    }
    batch.jobs.push_back(std::move(job));
  }
  return batch;
}

Job Batch::jobOf(const std::string& input) const {
  Job job = each;
  job.input = svg::utf8Path(input);
  if (inPlace) {
    job.output = job.input;
    job.overwrite = true;
  } else {
    job.output = *outDir / job.input.filename();
  }
  return job;
}

int runBatch(Session& session, const Batch& batch, const std::string& what, const std::function<PlayOutcome()>& play,
             const std::function<std::vector<SideFile>()>& sideFiles, Console& console) {
  // A worker writes none: its parent writes them with the first drawing that succeeds.
  bool sideFilesGiven = !sideFiles || batch.serving;
  // runJob asks for the side files only once a play has succeeded, so a drawing whose play fails
  // leaves them for a later one.
  const auto once = [&] {
    if (sideFilesGiven) return std::vector<SideFile>();
    sideFilesGiven = true;
    return sideFiles();
  };
  if (!batch.many) return runJob(session, batch.jobs.front(), what, play, once, console.out, console.err, batch.telling);

  // One drawing in this process, its messages held.
  const auto runHere = [&](const Job& job) {
    std::ostringstream said;
    FileOutcome outcome;
    try {
      const std::string named = job.input.string() + ": " + what;
      // Every job of many has an output file, so the result does not go to console.out, which in a
      // worker carries the answers to its parent.
      outcome.status = runJob(session, job, named, play, once, console.out, said, batch.telling);
    } catch (const InputError& e) {
      said << "tarquel: " << e.what() << '\n';
      outcome.status = kExitError;
    }
    outcome.said = said.str();
    return outcome;
  };
  if (batch.serving) {
    return serveBatch([&](const std::string& input) { return runHere(batch.jobOf(input)); }, std::cin, console.out);
  }

  // A worker has returned above, so the folder is made by the parent alone, before it starts any
  // worker.
  if (batch.outDir) {
    std::error_code error;
    std::filesystem::create_directories(*batch.outDir, error);
    if (error || !std::filesystem::is_directory(*batch.outDir))
      throw InputError("--out-dir " + batch.outDir->string() + ": cannot make that folder" +
                       (error ? ": " + error.message() : ""));
  }
  const size_t count = batch.jobs.size();
  const bool progress = count > 1 && !batch.telling.quiet && errorIsTerminal();
  int worst = kExitDone;
  std::vector<std::string> failed;
  // Each drawing's messages once it and those before it are done; the progress line names
  // the drawing waited for.
  const auto tell = [&](size_t i, const std::function<FileOutcome()>& done) {
    const Job& job = batch.jobs[i];
    // The carriage return and the erase sequence rewrite one terminal line, so the messages
    // printed after done begin on an empty one.
    if (progress) console.err << "\r\033[K[" << i + 1 << '/' << count << "] " << job.input.string() << std::flush;
    const FileOutcome outcome = done();
    if (progress) console.err << "\r\033[K";
    console.err << outcome.said << std::flush;
    if (outcome.status != kExitDone) failed.push_back(job.input.string());
    // std::max gives the worst status only as long as the exit codes grow with severity and
    // kExitDone is the lowest.
    worst = std::max(worst, outcome.status);
  };
  size_t i = 0;
  // The side files go with the first drawing that succeeds, which is therefore filtered here.
  const auto here = [&](size_t at) { return runHere(batch.jobs[at]); };
  // With 5 drawings of which the first fails and the second succeeds, i ends at 2, and the last
  // three are left for the workers. With no side files to give, this loop runs nothing.
  for (; i < count && !sideFilesGiven; ++i) tell(i, [&] { return here(i); });
  // A single drawing left gains nothing from a worker process and falls through to the last loop.
  if (batch.workers > 1 && count - i > 1) {
    std::vector<std::string> names;
    // The names cover the whole batch, though the workers start at i, because they are looked up
    // by a drawing's place in the batch.
    for (const Job& job : batch.jobs) names.push_back(svg::utf8Name(job.input));
    BatchWorkers workers(batch.command, names, i, count, batch.workers, batch.telling.quiet, here);
    for (; i < count; ++i) tell(i, [&] { return workers.take(i); });
  }
  for (; i < count; ++i) tell(i, [&] { return here(i); });
  if (!failed.empty() && count > 1) {
    std::string list;
    for (const std::string& f : failed) list += (list.empty() ? "" : ", ") + f;
    console.err << "tarquel: " << failed.size() << " of " << count << " drawings failed: " << list << '\n';
  }
  return worst;
}

}  // namespace tarquel::cli
