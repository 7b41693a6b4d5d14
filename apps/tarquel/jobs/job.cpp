/*
 * Builds a job from the command line, plays once over the job's drawing and writes what came of
 * it. runJob carries the flow: it opens the drawing in the session's host, plays through
 * runIsolated, compares the document with the selection taken beforehand, then hands the result to
 * writeOutputs. A failed play ends in a message on err and kExitFailed, while faults in reading or
 * writing leave as exceptions. The verbose line and the warnings about shapes left alone come
 * after writeOutputs has returned, so they are not printed for a result that could not be written.
 */
#include "apps/tarquel/jobs/job.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <new>
#include <ostream>
#include <sstream>
#include <system_error>
#include <optional>
#include <utility>

#include "apps/common/drawing.h"
#include "apps/common/errors.h"
#include "apps/common/isolation.h"
#include "apps/common/run_report.h"
#include "platform/actions/action_error.h"
#include "platform/actions/action_set_file.h"
#include "platform/actions/four_char_code.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/gzip.h"
#include "platform/svg/svg_error.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

std::filesystem::path pluginFolder(const Arguments& args) {
  if (const std::optional<std::string> folder = args.value(kPluginsOption.name)) return svg::utf8Path(*folder);
  return defaultPluginFolder();
}

Job Job::from(const Arguments& args, const std::string& input) {
  Job job;
  job.input = svg::utf8Path(input);
  // "-o -" leaves output empty, just as no -o does; the rest of the code reads an empty output as
  // standard output.
  if (const std::optional<std::string> output = args.value("-o"); output && *output != "-") job.output = svg::utf8Path(*output);
  job.overwrite = args.has("--overwrite");
  job.linkRefused = args.has("--out-dir");
  for (const std::string& list : args.values("--select")) {
    size_t start = 0;
    // For "a,b" the first pass finds the comma at 1, takes "a" and moves start to 2; the second
    // finds none, takes "b" and stops. An empty list, a doubled comma or a trailing one yields an
    // empty id and throws.
    while (true) {
      const size_t comma = list.find(',', start);
      const std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (id.empty()) throw UsageError("--select '" + list + "' holds an empty id");
      job.ids.push_back(id);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  // Needs output and overwrite already set above. An input of "-" is skipped because it stands for
  // standard input, not for a file to compare.
  if (job.output && !job.overwrite && job.input != "-" && sameFile(*job.output, job.input))
    throw UsageError("-o " + job.output->string() + " is the input file; give --overwrite to replace it");
  return job;
}

void Job::checkSideFile(const std::filesystem::path& file, const std::string& option) const {
  if (input != "-" && sameFile(file, input)) throw UsageError(option + " " + file.string() + " is the input file");
  if (output && sameFile(file, *output)) throw UsageError(option + " " + file.string() + " is the output file");
}

SideFile actionSetFile(const actions::ActionSet& set, const std::filesystem::path& path) {
  try {
    return {path, actions::actionSetText(set, path)};
  } catch (const actions::ActionError& e) {
    // Callers then meet the same exception type as for other bad files and need not know of
    // ActionError.
    throw InputError(e.what());
  }
}

void writeOutputs(const Job& job, const std::vector<SideFile>& sideFiles, std::string text, std::ostream& out,
                  bool packedInput) {
  std::string extension = job.output ? job.output->extension().string() : std::string();
  // Only the ASCII letters are lowered, whatever the locale, so "plan.SVGZ" is packed like
  // "plan.svgz".
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  std::error_code error;
  // With the error_code overload, a path that does not exist or cannot be examined counts as no
  // link and goes on to the staging below.
  if (job.output && job.linkRefused && std::filesystem::is_symlink(*job.output, error)) {
    throw InputError(job.output->string() +
                     ": cannot be written: it is a symbolic link, which --out-dir never follows; remove it, or "
                     "write that drawing with -o");
  }
  const bool pack = job.output ? extension == ".svgz" : packedInput;
  const std::string target = job.output ? job.output->string() : "standard output";
  // Taken now because text may have been moved from by the time the bad_alloc handler needs its
  // size.
  const size_t size = text.size();
  try {
    // The result is staged from the one copy there is: a large drawing is not held twice.
    std::string result = pack ? svg::gzip(text) : std::move(text);
    svg::OutputFiles files;
    // The order matters: all files are staged first, then standard output is written, and commit
    // comes last. A fault in staging or on standard output throws before commit is reached.
    for (const SideFile& side : sideFiles) files.stage(side.path, side.text);
    if (job.output) files.stage(*job.output, std::move(result));
    if (!job.output) {
      out.write(result.data(), static_cast<std::streamsize>(result.size()));
      // Flushed before the stream is tested, since a write that only reached the buffer would not
      // yet show its failure.
      out.flush();
      if (!out) throw InputError("cannot write the result to standard output; nothing written");
    }
    files.commit();
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  } catch (const std::bad_alloc&) {
    throw outOfMemory("write", target, size);
  }
}

namespace {
// What a run did to the shapes selected in the document before it.
struct Tally {
  // selected and changed count shapes of the file; added and the two anchor counts are taken over
  // paths, of which one shape may have several.
  size_t selected = 0;
  size_t changed = 0;
  size_t added = 0;
  size_t anchorsBefore = 0;
  size_t anchorsAfter = 0;
};

Tally tally(const host::DocumentContent& before, const host::DocumentContent& after, const Drawing& drawing) {
  Tally t;
  // Per shape of the file: 1 selected, 2 selected and changed.
  std::vector<uint8_t> shapes(drawing.file().shapes().size(), 0);
  // The larger mark wins, so a shape once marked changed stays so: if its first path gives 2 and
  // its second gives 1, the shape keeps 2. A path that belongs to no shape marks nothing, though
  // its anchors are still counted.
  const auto mark = [&](std::optional<size_t> shape, uint8_t as) {
    if (shape) shapes[*shape] = std::max(shapes[*shape], as);
  };
  for (const auto [handle, art] : before.art) {
    if (art.kind != host::ArtKind::path || !art.selected) continue;
    const std::optional<size_t> shape = drawing.shapeOf(handle);
    mark(shape, 1);
    t.anchorsBefore += art.segments.size();
    const host::Art* now = after.art.find(handle);
    // A path the run removed makes its shape count as changed, and adds anchors to the before
    // count only.
    if (now == nullptr) {
      mark(shape, 2);
      continue;
    }
    t.anchorsAfter += now->segments.size();
    const auto& was = art.segments;
    // The sizes are compared first, so memcmp never reads past the shorter list.
    const auto& is = now->segments;
    // The records are plain numbers without padding (28 bytes), compared as bytes.
    const bool same = was.size() == is.size() && std::memcmp(was.data(), is.data(), was.size() * sizeof(HostPathSegment)) == 0;
    if (!same || now->closed != art.closed) mark(shape, 2);
  }
  // Paths a filter added (a roulette's trace beside its path) are told apart.
  for (const auto [handle, art] : after.art) {
    if (art.kind != host::ArtKind::path || before.art.contains(handle)) continue;
    ++t.added;
    t.anchorsAfter += art.segments.size();
  }
  // Marks 1 and 2 both count as selected, so changed can never exceed selected.
  t.selected = static_cast<size_t>(std::count_if(shapes.begin(), shapes.end(), [](uint8_t s) { return s > 0; }));
  t.changed = static_cast<size_t>(std::count(shapes.begin(), shapes.end(), uint8_t{2}));
  return t;
}

}  // namespace

std::string changeText(const host::DocumentContent& before, const host::DocumentContent& after, const Drawing& drawing,
                       double milliseconds) {
  const Tally t = tally(before, after, drawing);
  std::ostringstream text;
  text << changedText(t.selected, t.changed);
  if (t.added > 0) text << " and added " << t.added << (t.added == 1 ? " path" : " paths");
  text << ", " << t.anchorsBefore << " anchors before and " << t.anchorsAfter << " after, in " << std::fixed
       << std::setprecision(1) << milliseconds << " ms";
  return text.str();
}

namespace {
// The run's failure, where and why, and what the tool did about it.
int failed(std::ostream& err, const std::string& what, const std::string& where, const PlayOutcome& outcome) {
  err << "tarquel: " << what << " failed";
  if (!where.empty()) err << " on " << where;
  const std::string why = failureText(outcome);
  if (!why.empty()) err << ": " << why;
  err << "; nothing written\n";
  return kExitFailed;
}
}  // namespace

// The two flags are tested separately: with both set, the drawing's warnings are silenced but the
// unknown unit is still told.
void tellReading(const Drawing& drawing, const Telling& telling, std::ostream& err) {
  if (!telling.quiet) drawing.warn(err);
  if (telling.verbose && !drawing.file().unitKnown())
    err << "tarquel: " << drawing.file().sourceName()
        << ": neither width nor height gives the drawing a real size, so its unit is not known; 1 user unit is "
           "read as 1 px\n";
}

int runJob(Session& session, const Job& job, const std::string& what, const std::function<PlayOutcome()>& play,
           const std::function<std::vector<SideFile>()>& sideFiles, std::ostream& out, std::ostream& err,
           Telling telling) {
  // Started before the drawing is read and stopped in told, so the time given with -v covers
  // reading, playing and writing.
  const auto started = std::chrono::steady_clock::now();
  Drawing drawing = job.input == "-" ? Drawing::read(std::cin, "standard input") : Drawing::load(job.input);
  tellReading(drawing, telling, err);
  // Zero selected paths end the run here, before anything is played or written.
  if (drawing.openIn(session.host(), job.ids, job.anchors, job.shapes) == 0) {
    err << "tarquel: No path selected in " << job.input.string() << '\n';
    return kExitFailed;
  }
  HoldScope held(session.frontEnd());
  // Let go of once the run is known: it holds the anchors the run replaced.
  std::optional<SelectionBefore> selection(std::in_place, session.host().document(), drawing);
  // Kept apart because selection is reset before the final count needs this number.
  const size_t selected = selection->shapeCount();
  // The document before the run, for -v only: a copy of a large drawing costs.
  std::optional<host::DocumentContent> before;
  if (telling.verbose) before = session.host().document().content();
  // The run's line of -v, once its outputs are written.
  const auto told = [&] {
    // This return also guards *before, which is filled only when verbose is set.
    if (!telling.verbose) return;
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    err << "tarquel: " << what << ": " << changeText(*before, session.host().document().content(), drawing, took.count())
        << '\n';
    if (telling.steps) {
      for (const std::string& step : telling.steps(drawing)) err << "tarquel: " << what << ": " << step << '\n';
    }
  };
  // The alerts of the run as asked are shown when it fails as a whole; those of the runs that
  // isolate the shapes it failed on are the warnings' reasons.
  std::string shown;
  const auto first = [&] {
    PlayOutcome outcome = play();
    shown = held.take();
    return outcome;
  };
  // The held text is taken and dropped, so that alerts from the repeated plays do not mix with
  // those of the first one.
  const auto again = [&] {
    PlayOutcome outcome = play();
    held.take();
    return outcome;
  };
  const IsolatedRun run = runIsolated(session.host(), drawing, first, again);
  if (!run.succeeded) {
    if (selected == 1) return failed(err, what, drawing.shapeName(selection->firstShape()), run.first);
    // Fewer shapes left than tried means that not every shape failed alone, so the failure is
    // reported for the run as a whole, without naming a shape.
    if (run.left.size() < run.shapes.size()) return failed(err, what, "", run.first);
    for (const LeftShape& l : run.left)
      err << "tarquel: " << what << " failed on " << drawing.shapeName(l.shape) << ": " << l.why << '\n';
    err << "tarquel: " << what << " failed on every one of the " << selected << " selected shapes; nothing written\n";
    return kExitFailed;
  }
  // Alerts from the first play are printed only when no shape was left out; otherwise the warnings
  // below carry the reasons. Quiet does not suppress them.
  if (run.left.empty()) err << shown;
  // Must come before the reset below, as it compares the document with the state that selection
  // holds.
  const std::vector<LeftShape> unchanged = selection->unchanged(session.host().document(), run.left);
  selection.reset();
  // Nothing is taken back now: what undo kept of a large drawing goes before its result is
  // made.
  session.host().document().forgetHistory();
  // sideFiles is called only here, after a play that succeeded, so a failed run never asks for
  // them.
  writeOutputs(job, sideFiles(), drawing.result(session.host().document()), out, drawing.file().packed());
  if (!telling.quiet) {
    for (const LeftShape& l : run.left)
      err << "tarquel: warning: " << what << " left " << drawing.shapeName(l.shape) << " as it was: " << l.why << '\n';
    if (!unchanged.empty()) err << "tarquel: warning: " << what << " " << leftText(drawing, unchanged, false) << '\n';
    // The count, once: -v gives it with the anchors.
    const size_t changed = selected - run.left.size() - unchanged.size();
    if (!telling.verbose && changed < selected) err << "tarquel: warning: " << what << " " << changedText(selected, changed) << '\n';
  }
  told();
  return kExitDone;
}

}  // namespace tarquel::cli
