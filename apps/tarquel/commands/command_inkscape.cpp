// tarquel inkscape: one filter run as an Inkscape effect extension runs it. Inkscape passes
// --id=ID for each selected object, --selected-nodes=ID:SUBPATH:NODE for each node selected in
// its node tool, --NAME=VALUE for each parameter of the extension and the document's temporary
// file last, and takes the whole resulting SVG from standard output; what the program writes
// to standard error it shows the user in a dialog, so that gets one sentence when the run
// fails, and otherwise only the warnings of reading the drawing (a root size that does not
// read) and the paths left as they were.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "apps/common/drawing.h"
#include "apps/common/errors.h"
#include "apps/common/isolation.h"
#include "apps/common/run_report.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/commands/inkscape_nodes.h"
#include "apps/tarquel/dialogs/dialog_answers.h"
#include "apps/tarquel/dialogs/dialog_road.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "apps/tarquel/jobs/job.h"
#include "apps/tarquel/jobs/session.h"
#include "apps/tarquel/parameters/settings.h"
#include "platform/svg/svg_file.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel inkscape --filter=NAME [--id=ID]... [--selected-nodes=ID:SUBPATH:NODE]...
                        [--PARAM=VALUE]... [--plugins=DIR] FILE.svg

Runs the filter NAME as an Inkscape extension: on the paths of the objects whose ids are
given (every path of the drawing when none is), with the values given, each parameter by its
key or name as 'tarquel filters' lists them (Straighten's degree in per cent; booleans
true/false). Values beyond what the filter's dialog offers are refused. Lengths are in points
of the drawing's real size. The whole drawing with the changed paths goes to standard
output; FILE.svg is never changed.

With nodes selected in Inkscape's node tool (--selected-nodes, one per node: the object's id,
its subpath and the node in it, counted from 0 as Inkscape counts them), those nodes are the
selection of their object: Straighten, Simplify, Smooth, Crenellate and Roughen change only the
curves between selected nodes and leave the rest exactly as it was; Roulette and Reverse Path
take each subpath with a selected node whole. An object without selected nodes is taken whole.
A node that the drawing does not have is an error, and so are the nodes of a path drawn by a
path effect (they are those of its original path) and of a path that draws an arc of more than
a quarter turn (Inkscape divides it into nodes its own way).

Crenellate's shape 8 ("Selected path") and Roulette's curve type 3 ("Selected Item") take
their shape from the selection, through the filter's dialog answered with the values given;
they need two selected paths.

When the filter fails on some of the selected paths (a result of more than 8191 anchors, a
loop too small to roll on), those are left as they were and the others are done: the drawing
goes to standard output and one sentence naming those left, and those that came back
unchanged, with why, to standard error, which Inkscape shows. When the run fails or changes
nothing, one sentence saying why goes to standard error, nothing to standard output, and the
exit status is 1 (2 for a usage or input error); Inkscape then shows the sentence and leaves
the drawing as it was. A width, height or viewBox of the
drawing that does not read is passed over as a browser passes over it, with a warning on
standard error that Inkscape shows, and the run goes on.

The Inkscape extensions (extensions/inkscape, installed by scripts/install-inkscape) run this.
)";

// What Inkscape passed.
struct ExtensionCall {
  std::string filter;
  std::vector<std::string> ids;
  std::vector<std::string> nodes;     // ID:SUBPATH:NODE
  std::vector<std::string> settings;  // PARAM=VALUE
  std::optional<std::string> plugins;
  std::string file;
  bool help = false;
};

ExtensionCall parseCall(std::span<const std::string> words) {
  ExtensionCall call;
  std::vector<std::string> files;
  for (const std::string& word : words) {
    if (word == "-h" || word == "--help") {
      call.help = true;
    } else if (!word.starts_with("--")) {
      files.push_back(word);
    } else if (const size_t eq = word.find('='); eq == std::string::npos) {
      throw UsageError("option '" + word + "' needs a value: --NAME=VALUE");
    } else {
      const std::string name = word.substr(2, eq - 2);
      const std::string value = word.substr(eq + 1);
      if (name == "filter") {
        call.filter = value;
      } else if (name == "id") {
        if (value.empty()) throw UsageError("--id needs an id");
        call.ids.push_back(value);
      } else if (name == "plugins") {
        call.plugins = value;
      } else if (name == "selected-nodes") {
        call.nodes.push_back(value);
      } else {
        call.settings.push_back(name + "=" + value);
      }
    }
  }
  if (call.help) return call;
  if (call.filter.empty()) throw UsageError("no filter given: --filter=NAME");
  if (files.empty()) throw UsageError("no drawing given");
  if (files.size() > 1) throw UsageError("more than one drawing given: '" + files[0] + "' and '" + files[1] + "'");
  call.file = files.front();
  return call;
}

// The menu title without its dots: "Straighten".
std::string titleOf(const FilterEntry& filter) {
  std::string title = filter.menuTitle;
  while (title.ends_with('.')) title.pop_back();
  return title.empty() ? filter.name : title;
}

std::string readDrawing(const std::string& file) {
  std::ifstream in(svg::utf8Path(file), std::ios::binary);
  if (!in) throw InputError("cannot read the drawing " + file + ": " + std::strerror(errno));
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw InputError("cannot read the drawing " + file);
  return text;
}

// The ids that name a shape or an element around one; Inkscape also passes texts, images and
// other objects that hold no path.
std::vector<std::string> pathIds(const svg::SvgFile& file, const std::vector<std::string>& ids) {
  std::vector<std::string> unmatched;
  file.shapesNamed(ids, unmatched);
  const std::unordered_set<std::string> none(unmatched.begin(), unmatched.end());
  std::vector<std::string> kept;
  for (const std::string& id : ids) {
    if (!none.contains(id)) kept.push_back(id);
  }
  return kept;
}

// One sentence: the message with a capital and a full stop, on one line.
std::string sentence(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}

// A run that found nothing to do or did not succeed, and why.
struct Failed {
  std::string reason;
};

// The last line said, without the program's name before it.
std::string lastSaid(const std::string& said) {
  std::string text = said;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  text = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  if (text.starts_with("tarquel: ")) text.erase(0, 9);
  return text;
}

// The run itself, the drawing with its changed paths written to out; a sentence on err names
// the shapes it left as they were (what names the filter: "Tarquel Roulette"). Throws
// UsageError and InputError for what it cannot use, Failed for a run that did not succeed.
void runExtension(const ExtensionCall& call, const FilterEntry& filter, Session& session, const std::string& what,
                  std::ostream& out, std::ostream& err) {
  const actions::RecordedEvent event = applySettings(filter, call.settings, Road::Dialog);
  if (const std::optional<std::string> fault = session.host().actions().checkAgainstRegistration(event))
    throw UsageError(*fault);

  Drawing drawing = Drawing::parse(readDrawing(call.file), "the drawing");
  drawing.warn(err);
  std::vector<std::string> ids = pathIds(drawing.file(), call.ids);
  if (!call.ids.empty() && ids.empty() && call.nodes.empty()) throw Failed{"none of the selected objects is a path"};
  // An object with selected nodes is selected with them, whether or not an id names it.
  const std::vector<ShapeAnchor> anchors = anchorsOfNodes(drawing.file(), call.nodes);
  for (const ShapeAnchor& a : anchors) {
    const std::string& id = drawing.file().shapes()[a.shape].id;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  // A shape taken from the selection (Crenellate's "Selected path", Roulette's "Selected
  // Item") is found by the filter's dialog only: a played action takes another. Such a run
  // goes through the menu, its dialog answered with every value of the run.
  if (needsDialog(filter, event)) {
    // The dialog takes the first path of the selection that can be the shape, in the
    // drawing's order.
    if (drawing.openIn(session.host(), ids, anchors) < 2) throw Failed{"the shape of the selection needs two selected paths"};
    DialogScript answers(dialogAnswers(filter, event), "the extension's values");
    Job job;
    job.input = svg::utf8Path(call.file);
    job.ids = ids;
    job.anchors = anchors;
    std::ostringstream said;
    Console console{out, said};
    if (runDialogJob(session, job, filter, answers, std::nullopt, console, {}) != kExitDone)
      throw Failed{lastSaid(said.str())};
    return;
  }
  if (drawing.openIn(session.host(), ids, anchors) == 0) throw Failed{"the drawing has no path"};
  const SelectionBefore selection(session.host().document(), drawing);
  const auto play = [&] { return session.play(event); };
  const IsolatedRun run = runIsolated(session.host(), drawing, play, play);
  if (!run.succeeded) {
    const size_t shapes = selection.shapeCount();
    if (!run.left.empty() && run.left.size() == shapes) throw Failed{"it " + leftText(drawing, run.left)};
    throw Failed{"the filter failed" + std::string(shapes == 1 ? " on " + drawing.shapeName(selection.firstShape()) : "") +
                 ": " + failureText(run.first)};
  }
  // A run that changed nothing is refused, so that Inkscape shows why and keeps its drawing.
  const std::vector<LeftShape> unchanged = selection.unchanged(session.host().document(), run.left);
  std::string told;
  if (!run.left.empty()) told = leftText(drawing, run.left);
  if (!unchanged.empty()) told += (told.empty() ? "" : "; ") + leftText(drawing, unchanged, false);
  if (run.left.size() + unchanged.size() == selection.shapeCount()) throw Failed{"it " + told};
  const std::string text = drawing.result(session.host().document());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) throw InputError("cannot write the result to standard output");
  if (!told.empty()) err << sentence(what + " " + told) << '\n';
}
}  // namespace

int inkscapeCommand(std::span<const std::string> words, Console& console) {
  std::string what = "Tarquel";
  try {
    const ExtensionCall call = parseCall(words);
    if (call.help) {
      console.out << kHelp;
      return kExitDone;
    }
    // The plug-ins' alerts and warnings are kept from Inkscape: the failure says it all.
    std::ostringstream quiet;
    Session session(call.plugins ? svg::utf8Path(*call.plugins) : defaultPluginFolder(), quiet);
    const FilterEntry& filter = session.filter(call.filter);
    what = "Tarquel " + titleOf(filter);
    runExtension(call, filter, session, what, console.out, console.err);
    return kExitDone;
  } catch (const Failed& e) {
    console.err << sentence(what + " changed nothing: " + e.reason) << '\n';
    return kExitFailed;
  } catch (const UsageError& e) {
    console.err << sentence(what + " cannot run: " + e.what()) << '\n';
    return kExitError;
  } catch (const InputError& e) {
    console.err << sentence(what + " cannot run: " + e.what()) << '\n';
    return kExitError;
  } catch (const std::exception& e) {
    console.err << sentence(what + " failed: " + e.what()) << '\n';
    return kExitFailed;
  }
}

}  // namespace tarquel::cli
