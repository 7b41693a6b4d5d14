// tarquel demo [DIR]: every filter run on the bundled drawing, and a page to compare them.
#include <ostream>
#include <system_error>

#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/commands.h"
#include "apps/tarquel/demo_drawing.h"
#include "apps/tarquel/demo_page.h"
#include "apps/tarquel/drawing.h"
#include "apps/tarquel/job.h"
#include "apps/tarquel/names.h"
#include "apps/tarquel/parameter_value.h"
#include "apps/tarquel/settings.h"
#include "platform/actions/four_char_code.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel demo [DIR] [--plugins DIR]

Runs every filter of the plug-ins on a bundled drawing (paths with corners and smooth
curves, open and closed), at its default values and at a few other settings, and writes
into DIR (tarquel-demo when not given): before.svg, one SVG per run, and index.html, which
shows each run's drawing before and after side by side with the parameters used. Prints the
path of index.html.

  --plugins DIR  load the plug-ins of DIR instead of those next to the program

Exit status: 0 done; 1 a run failed (the page says which); 2 a usage error or a file that
cannot be written.
)";

constexpr OptionSpec kOptions[] = {kPluginsOption};

// Runs at other values than the defaults, where they show the filter well on the drawing. A
// run whose filter or parameters the plug-ins do not offer is left out.
struct ExtraRun {
  // Compared with FilterEntry::name, so it must be the typed name of the command, not the menu
  // title.
  std::string_view filter;
  std::vector<std::string> settings;
};
const ExtraRun kExtraRuns[] = {
    {"straighten", {"degree=50"}},
    {"simplify", {"error=25"}},
    {"crenellate", {"distance=16", "scale-y=8"}},
    {"crenellate", {"crenellate-type=1", "distance=20", "scale-y=10"}},  // square battlements
    {"crenellate", {"crenellate-type=4", "distance=20", "scale-y=12"}},  // semicircles
    {"roulette", {"size=24"}},
    {"roulette", {"pt-on-roulette=false", "x=0", "y=0", "size=40"}},   // the path offset by a circle
    {"smooth", {"radius=30"}},
    {"roughen", {"size=8", "detail=6"}},
    {"roughen", {"size=6", "smooth=true"}},
};

// One run to make. The filter pointer refers into the session's catalog, so the session must
// outlive the plan.
struct Planned {
  const FilterEntry* filter;
  std::vector<std::string> settings;
};

// Follows catalog order and puts each filter's default run first, then its extra runs in table
// order. With every parameter on offer, crenellate gets four runs: the defaults and three from
// kExtraRuns.
std::vector<Planned> plan(const Catalog& catalog) {
  std::vector<Planned> runs;
  for (const FilterEntry& f : catalog.filters()) {
    runs.push_back({&f, {}});
    for (const ExtraRun& extra : kExtraRuns) {
      if (extra.filter != f.name) continue;
      try {
        // Called only to see whether it throws; the event it builds is dropped and built again
        // when the run is played. A UsageError skips this one run, while other exceptions still
        // end the command.
        applySettings(f, extra.settings);
        runs.push_back({&f, extra.settings});
      } catch (const UsageError&) {
        // a parameter this plug-in does not have: no such run
      }
    }
  }
  return runs;
}

// Joins the filter's name and its settings: roughen with size=6 and smooth=true gives
// roughen-size-6-smooth-true.svg. typedName makes any run of punctuation one hyphen, so x=5 and
// x=-5 would share a name; runs of one filter must differ in more than that, or the later file
// replaces the earlier.
std::string fileName(const Planned& run) {
  std::string name = run.filter->name;
  for (const std::string& setting : run.settings) name += "-" + typedName(setting);
  return name + ".svg";
}

// Turns SvgError into InputError, the kind of error that commands throw for files.
void writeFile(const std::filesystem::path& file, std::string_view text) {
  try {
    svg::writeFileAtomically(file, text);
  } catch (const svg::SvgError& e) {
    throw InputError(e.what());
  }
}

// Builds the page's row for a run, leaving image and failure empty for the caller to fill.
// Parameters come in the filter's order with the values of the event, so defaults are shown too; a
// key in the event that matches no parameter is left out.
DemoRun describe(const Planned& run, const actions::RecordedEvent& event) {
  DemoRun shown{run.filter->menuTitle, "tarquel run " + run.filter->name + " before.svg", {}, {}, {}};
  for (const std::string& setting : run.settings) shown.command += " --set " + setting;
  for (const Parameter& p : run.filter->parameters) {
    for (const auto& [key, value] : event.values) {
      if (key == p.key) shown.parameters.emplace_back(p.name, formatValue(value));
    }
  }
  return shown;
}
}  // namespace

int demoCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  args.expectPositional({"DIR"}, 0);
  const std::filesystem::path folder = args.positional().empty() ? "tarquel-demo" : args.positional()[0];

  // Declared before the plan, whose entries point into this session's catalog.
  Session session(pluginFolder(args), console.err);
  const std::vector<Planned> runs = plan(session.catalog());
  Drawing drawing = Drawing::parse(std::string(demoDrawing()), "demo.svg");

  std::error_code error;
  // A folder that already exists is no error here, so the command can be repeated into the same
  // DIR.
  std::filesystem::create_directories(folder, error);
  if (error) throw InputError("cannot make the folder " + folder.string() + ": " + error.message());
  writeFile(folder / "before.svg", demoDrawing());

  std::vector<DemoRun> shown;
  bool failed = false;
  for (const Planned& run : runs) {
    const actions::RecordedEvent event = applySettings(*run.filter, run.settings);
    // Opened anew for every run, so that each filter starts from the bundled drawing and not from
    // what the previous run left in the host. The empty list names no elements, which means every
    // path.
    drawing.openIn(session.host(), {});
    const PlayOutcome outcome = session.play(event);
    DemoRun row = describe(run, event);
    if (outcome.succeeded()) {
      row.image = fileName(run);
      writeFile(folder / row.image, drawing.result(session.host().document()));
    } else {
      // A failed run does not stop the loop: its row carries the reason in place of a picture, and
      // the exit status reports it at the end.
      failed = true;
      for (const std::string& alert : outcome.alerts) row.failure += (row.failure.empty() ? "" : "; ") + alert;
      // Without an alert the result code stands in, so a failed row always has a reason to show.
      if (row.failure.empty()) row.failure = "result " + actions::describeCode(static_cast<uint32_t>(outcome.result));
      console.err << "tarquel: " << fileName(run) << " failed: " << row.failure << '\n';
    }
    shown.push_back(std::move(row));
  }
  const std::filesystem::path page = folder / "index.html";
  // Written after the loop, when the pictures it refers to are in the folder and the reasons for
  // failures are known.
  writeFile(page, demoPage("before.svg", shown));
  console.out << std::filesystem::absolute(page).string() << '\n';
  return failed ? kExitFailed : kExitDone;
}

}  // namespace tarquel::cli
