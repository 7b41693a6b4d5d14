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

int runJob(Session& session, const Job& job, const std::string& what, const std::function<PlayOutcome()>& play,
           const std::function<std::vector<SideFile>()>& sideFiles, std::ostream& out, std::ostream& err) {
  Drawing drawing = Drawing::load(job.input);
  if (drawing.openIn(session.host(), job.ids) == 0) {
    err << "tarquel: No path selected in " << job.input.string() << '\n';
    return kExitFailed;
  }
  const PlayOutcome outcome = play();
  if (!outcome.succeeded()) {
    err << "tarquel: " << what << " failed";
    if (outcome.result != kNoErr) err << " with result " << actions::describeCode(static_cast<uint32_t>(outcome.result));
    err << "; nothing written\n";
    return kExitFailed;
  }
  writeOutputs(job, sideFiles(), drawing.result(session.host().document()), out);
  return kExitDone;
}

}  // namespace tarquel::cli
