/*
 * Carries one drawing from its input file to its output, through a play that the caller supplies.
 * Job::from turns the options into a Job; runJob opens the drawing, plays, and passes the result
 * to writeOutputs, which stages the files and commits them last. When a play over several shapes
 * fails, runJob tries them one at a time and keeps those that work.
 */
#include "apps/tarquel/job.h"

#include <ostream>
#include <system_error>

#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/drawing.h"
#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"
#include "platform/actions/four_char_code.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

std::filesystem::path pluginFolder(const Arguments& args) {
  if (const std::optional<std::string> folder = args.value(kPluginsOption.name)) return *folder;
  return defaultPluginFolder();
}

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  if (std::filesystem::equivalent(a, b, error)) return true;
  // Two existing files that are not equivalent are settled here. Only when one is missing, such as
  // an output not yet written, are the paths themselves compared.
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) return false;
  const std::filesystem::path left = std::filesystem::weakly_canonical(a, error);
  const std::filesystem::path right = std::filesystem::weakly_canonical(b, error);
  return !error && left == right;
}

Job Job::from(const Arguments& args, const std::string& input) {
  Job job;
  job.input = input;
  if (const std::optional<std::string> output = args.value("-o")) job.output = *output;
  job.overwrite = args.has("--overwrite");
  for (const std::string& list : args.values("--select")) {
    size_t start = 0;
    while (true) {
      const size_t comma = list.find(',', start);
      // For 'a,b' the first pass takes 'a' and start moves to 2; the second finds no comma and
      // takes the rest. For 'a,' start lands on the end of the text, where substr still gives an
      // empty id, so a trailing comma is refused too.
      const std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (id.empty()) throw UsageError("--select '" + list + "' holds an empty id");
      job.ids.push_back(id);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (job.output && !job.overwrite && sameFile(*job.output, job.input))
    throw UsageError("-o " + job.output->string() + " is the input file; give --overwrite to replace it");
  return job;
}

void Job::checkSideFile(const std::filesystem::path& file, const std::string& option) const {
  // --overwrite makes no difference here: it lets -o replace the input, but not a side file.
  if (sameFile(file, input)) throw UsageError(option + " " + file.string() + " is the input file");
  if (output && sameFile(file, *output)) throw UsageError(option + " " + file.string() + " is the output file");
}

SideFile actionSetFile(const actions::ActionSet& set, const std::filesystem::path& path) {
  try {
    return {path, actions::actionSetText(set, path)};
  } catch (const actions::ActionError& e) {
    throw InputError(e.what());
  }
}

void writeOutputs(const Job& job, const std::vector<SideFile>& sideFiles, const std::string& result,
                  std::ostream& out) {
  try {
    svg::OutputFiles files;
    for (const SideFile& side : sideFiles) files.stage(side.path, side.text);
    if (job.output) files.stage(*job.output, result);
    // Text sent to standard output cannot be taken back, so it is written and flushed before the
    // commit: if that fails, the throw skips commit and the side files are not put in place.
    if (!job.output) {
      out.write(result.data(), static_cast<std::streamsize>(result.size()));
      out.flush();
      if (!out) throw InputError("cannot write the result to standard output; nothing written");
    }
    files.commit();
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

namespace {
// Why a play failed: the texts of its alerts, else its result.
std::string failureText(const PlayOutcome& outcome) {
  std::string text;
  for (const std::string& alert : outcome.alerts) text += (text.empty() ? "" : " ") + alert;
  if (text.empty()) text = "result " + actions::describeCode(static_cast<uint32_t>(outcome.result));
  return text;
}

// The run's failure as the plug-in showed it, then what the tool did about it.
int failed(std::ostream& err, const std::string& shown, const std::string& what, const std::string& where,
           const PlayOutcome& outcome) {
  err << shown << "tarquel: " << what << " failed";
  if (!where.empty()) err << " on " << where;
  if (outcome.result != kNoErr) err << " with result " << actions::describeCode(static_cast<uint32_t>(outcome.result));
  err << "; nothing written\n";
  return kExitFailed;
}
}  // namespace

int runJob(Session& session, const Job& job, const std::string& what, const std::function<PlayOutcome()>& play,
           const std::function<std::vector<SideFile>()>& sideFiles, std::ostream& out, std::ostream& err) {
  Drawing drawing = Drawing::load(job.input);
  if (drawing.openIn(session.host(), job.ids) == 0) {
    err << "tarquel: No path selected in " << job.input.string() << '\n';
    return kExitFailed;
  }
  const std::vector<size_t> shapes = drawing.selectedShapes(session.host().document());
  // From here on, what the plug-in shows is held, so that the trial runs below do not reach err.
  // Of the held text, only that of the first run is printed.
  HoldScope held(session.frontEnd());
  const PlayOutcome whole = play();
  const std::string shown = held.take();
  if (whole.succeeded()) {
    err << shown;
    writeOutputs(job, sideFiles(), drawing.result(session.host().document()), out);
    return kExitDone;
  }
  // With one shape, running it alone would only repeat the play that has just failed.
  if (shapes.size() == 1) return failed(err, shown, what, drawing.shapeName(shapes.front()), whole);

  // A failure that one shape brings about leaves that shape as it was and the others done:
  // each shape is run on alone, then those that succeeded are run on together, as the
  // plug-in runs a selection. When every shape succeeds alone, the failure belongs to the
  // run as a whole (a bound on the work of all of them), and the run fails as the plug-in
  // failed.
  std::vector<size_t> done;
  std::vector<std::pair<size_t, std::string>> left;
  for (const size_t shape : shapes) {
    // openShapes imports the drawing again, so a trial does not start from the document the last
    // one changed.
    drawing.openShapes(session.host(), {shape});
    const PlayOutcome alone = play();
    held.take();
    if (alone.succeeded()) {
      done.push_back(shape);
    } else {
      left.emplace_back(shape, failureText(alone));
    }
  }
  if (left.empty()) return failed(err, shown, what, "", whole);
  if (done.empty()) {
    for (const auto& [shape, why] : left) err << "tarquel: " << what << " failed on " << drawing.shapeName(shape) << ": " << why << '\n';
    err << "tarquel: " << what << " failed on every selected path; nothing written\n";
    return kExitFailed;
  }
  // Each trial replaced the host's document, so the results of the lone runs are gone and the good
  // shapes must be played once more. With shapes 0, 3 and 5 and a failure on 3, shapes 0 and 5 are
  // selected here, and the closing warning says 2 of the 3 were changed.
  drawing.openShapes(session.host(), done);
  const PlayOutcome rest = play();
  held.take();
  // Shapes that succeed alone may still fail together; the text and outcome of the first run are
  // then reported.
  if (!rest.succeeded()) return failed(err, shown, what, "", whole);
  writeOutputs(job, sideFiles(), drawing.result(session.host().document()), out);
  for (const auto& [shape, why] : left)
    err << "tarquel: warning: " << what << " left " << drawing.shapeName(shape) << " as it was: " << why << '\n';
  err << "tarquel: warning: " << what << " changed " << done.size() << " of the " << shapes.size()
      << " selected paths; the others were left as they were\n";
  return kExitDone;
}

}  // namespace tarquel::cli
