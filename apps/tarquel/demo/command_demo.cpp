// tarquel demo [DIR]: every filter run on the bundled drawing, and a page to compare them.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <system_error>

#include "apps/common/errors.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/demo/demo_drawing.h"
#include "apps/tarquel/demo/demo_page.h"
#include "apps/tarquel/demo/demo_view.h"
#include "apps/tarquel/dialogs/dialog_road.h"
#include "apps/tarquel/dialogs/dialog_answers.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "apps/common/drawing.h"
#include "apps/tarquel/jobs/job.h"
#include "apps/common/run_report.h"
#include "apps/tarquel/catalog/names.h"
#include "apps/common/output_file.h"
#include "apps/tarquel/parameters/parameter_text.h"
#include "apps/tarquel/parameters/settings.h"
#include "platform/dialogs/dialog_picture.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel demo [DIR] [--plugins DIR]

Runs every filter of the plug-ins on a bundled drawing (paths with corners and smooth
curves, open and closed), at its default values and at a few other settings, and writes
into DIR (tarquel-demo when not given): before.svg, one SVG per run, and index.html, which
shows each run's drawing before and after side by side with the parameters used, and the
picture of the filter's dialog as it opens. Then come the roads that only the dialogs
offer, each run from the menu with a dialog script (tarquel run --dialog): a battlement
drawn by the user on a wall (Crenellate's "Selected path"), and a shape drawn by the user
rolled along a path (Roulette's "Selected Item"), each with its dialog as the script left
it. Prints the path of index.html.

  --plugins DIR  load the plug-ins of DIR instead of those next to the program

Exit status: 0 done; 1 a run failed (the page says which); 2 a usage error or a file that
cannot be written.
)";

constexpr OptionSpec kOptions[] = {kPluginsOption};

// Runs at other values than the defaults, where they show the filter well on the drawing (whose
// user unit is 4 points). A run whose filter or parameters the plug-ins do not offer is left out.
struct ExtraRun {
  std::string_view filter;
  std::vector<std::string> settings;
};
const ExtraRun kExtraRuns[] = {
    {"straighten", {"degree=50"}},
    {"simplify", {"error=25"}},
    {"crenellate", {"distance=30", "scale-y=20"}},
    {"crenellate", {"crenellate-type=1", "distance=80", "scale-y=40"}},  // square battlements
    {"crenellate", {"crenellate-type=4", "distance=80", "scale-y=48"}},  // semicircles
    {"roulette", {"size=50"}},
    {"roulette", {"pt-on-roulette=false", "x=0", "y=0", "size=160"}},   // the path offset by a circle
    {"smooth", {"radius=60"}},
    {"roughen", {"size=30", "detail=20"}},
    {"roughen", {"size=25", "detail=12", "smooth=true"}},
};

// What each filter does, in a sentence, for the page's sections.
struct Sentence {
  std::string_view filter;
  std::string_view text;
};
constexpr Sentence kSentences[] = {
    {"simplify", "Replaces short runs of curves by fewer curves that stay within a tolerance."},
    {"crenellate", "Replaces stretches of a path by a row of repeated shapes: battlements, spikes, bumps, or a path you drew."},
    {"roulette", "Rolls a closed shape along each path and traces a point fixed to it."},
    {"smooth", "Averages each stretch of a path along its length and fits new curves to it."},
    {"straighten", "Turns the handles of the curves towards their chords and shortens them."},
    {"roughen", "Moves points sampled along the paths by a smooth noise, for a hand-drawn or torn edge."},
    {"reverse-path", "Reverses the direction of each path: the arrows point the other way, the shape stays."},
};

std::string sentenceOf(std::string_view filter) {
  for (const Sentence& s : kSentences) {
    if (s.filter == filter) return std::string(s.text);
  }
  return {};
}

struct Planned {
  const FilterEntry* filter;
  std::vector<std::string> settings;
};

// Runs from the menu that a dialog script answers: what only the dialogs can do. The script
// gives the settings to the dialog's items (dialogLines, from what the catalog learnt of them);
// the dialog's picture is taken after it, just before OK.
struct DialogRoad {
  std::string_view filter;
  std::string_view name;  // of the result's file
  std::vector<std::string> select;
  std::vector<std::string> settings;
};
const DialogRoad kDialogRoads[] = {
    // The open path merlon is the battlement, laid along the square.
    {"crenellate", "crenellate-user-shape", {"merlon", "square"}, {"crenellate-type=selected-path", "distance=120", "scale-y=120"}},
    // The closed path cam rolls along the wave, tracing a point on its outline.
    {"roulette", "roulette-user-shape", {"cam", "wave"}, {"curve-type=selected-item", "size=80"}},
};

std::vector<Planned> plan(const Catalog& catalog) {
  std::vector<Planned> runs;
  for (const FilterEntry& f : catalog.filters()) {
    runs.push_back({&f, {}});
    for (const ExtraRun& extra : kExtraRuns) {
      if (extra.filter != f.name) continue;
      try {
        applySettings(f, extra.settings);
        runs.push_back({&f, extra.settings});
      } catch (const UsageError&) {
        // a parameter this plug-in does not have: no such run
      }
    }
  }
  return runs;
}

std::string fileName(const Planned& run) {
  std::string name = run.filter->name;
  for (const std::string& setting : run.settings) name += "-" + typedName(setting);
  return name + ".svg";
}

// The shown parameters of the filter as event holds them.
std::vector<std::pair<std::string, std::string>> parametersOf(const FilterEntry& filter,
                                                              const actions::RecordedEvent& event) {
  std::vector<std::pair<std::string, std::string>> shown;
  for (const Parameter& p : filter.parameters) {
    for (const auto& [key, value] : event.values) {
      if (key == p.key) shown.emplace_back(p.name, valueText(p, value));
    }
  }
  return shown;
}

DemoRun describe(const Planned& run, const actions::RecordedEvent& event) {
  DemoRun shown;
  shown.title = run.filter->menuTitle;
  shown.command = "tarquel run " + run.filter->name + " before.svg";
  for (const std::string& setting : run.settings) shown.command += " --set " + setting;
  shown.parameters = parametersOf(*run.filter, event);
  return shown;
}

// The filter's dialog as it opens on the whole drawing, drawn into NAME-dialog.svg; the file's
// name, or empty when the filter showed none.
std::string openingPicture(Session& session, Drawing& drawing, const FilterEntry& filter,
                           const std::filesystem::path& folder) {
  drawing.openIn(session.host(), {});
  const std::optional<dialogs::DialogState> opened = dialogAsItOpens(session, filter);
  if (!opened) return {};
  const std::string name = filter.name + "-dialog.svg";
  writeTextFile(folder / name, dialogs::dialogPicture(*opened));
  return name;
}

// The paths after a run, to be drawn once every run is done (on one frame).
struct Drawn {
  size_t row;  // the run's place in its section
  PathSet after;
};

// One road of kDialogRoads on the drawing, its result and picture written into folder; the
// paths after it in after.
DemoRun runRoad(Session& session, Drawing& drawing, const FilterEntry& filter, const DialogRoad& road,
                const std::filesystem::path& folder, std::ostream& err, PathSet& after) {
  const std::string result = std::string(road.name) + ".svg";
  const std::string picture = std::string(road.name) + "-dialog.svg";
  std::string select;
  for (const std::string& id : road.select) select += (select.empty() ? "" : ",") + id;
  DemoRun row;
  row.title = filter.menuTitle;
  row.command = "tarquel run " + filter.name + " before.svg --select " + select + " --dialog script.txt";
  const std::string lines = dialogLines(filter, road.settings);
  row.script = lines + "picture " + picture + "\nok";

  drawing.openIn(session.host(), road.select);
  DialogScript script(lines + "picture " + svg::utf8Name(folder / picture) + "\nok", "the demo's script for " + filter.name);
  script.aim({session.host(), drawing, err});
  const PlayOutcome outcome = session.runFromMenu(filter.handle, script);
  script.finish();
  if (!script.failure().empty()) {
    row.failure = script.failure();
  } else if (!outcome.succeeded()) {
    row.failure = failureText(outcome);
  } else {
    for (const SideFile& file : script.outputs()) writeTextFile(file.path, file.text);
    row.image = result;
    row.dialogImage = picture;
    writeTextFile(folder / result, drawing.result(session.host().document()));
    after = pathsOf(session.host().document());
    if (!outcome.recorded.events.empty()) row.parameters = parametersOf(filter, outcome.recorded.events.front());
  }
  return row;
}
}  // namespace

int demoCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  args.expectPositional({"DIR"}, 0);
  const std::filesystem::path folder = svg::utf8Path(args.positional().empty() ? "tarquel-demo" : args.positional()[0]);

  Session session(pluginFolder(args), console.err);
  const Catalog& catalog = session.describedCatalog();
  const std::vector<Planned> runs = plan(catalog);
  Drawing drawing = Drawing::parse(std::string(demoDrawing()), "demo.svg");

  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw InputError("cannot make the folder " + folder.string() + ": " + error.message());
  writeTextFile(folder / "before.svg", demoDrawing());
  drawing.openIn(session.host(), {});
  const PathSet before = pathsOf(session.host().document());

  // One section per filter, in the menu's order; each run's paths are drawn at the end.
  std::vector<DemoSection> sections;
  std::vector<std::vector<Drawn>> drawn;
  const auto sectionOf = [&](const FilterEntry& filter) -> size_t {
    for (size_t i = 0; i < sections.size(); ++i) {
      if (sections[i].id == filter.name) return i;
    }
    sections.push_back({plainTitle(filter.menuTitle), filter.name, sentenceOf(filter.name), {}});
    drawn.emplace_back();
    return sections.size() - 1;
  };
  const auto add = [&](const FilterEntry& filter, DemoRun row, PathSet after) {
    const size_t s = sectionOf(filter);
    row.anchorsBefore = anchorCount(before);
    row.anchorsAfter = anchorCount(after);
    drawn[s].push_back({sections[s].runs.size(), std::move(after)});
    sections[s].runs.push_back(std::move(row));
  };
  bool failed = false;
  for (const Planned& run : runs) {
    const actions::RecordedEvent event = applySettings(*run.filter, run.settings);
    drawing.openIn(session.host(), {});
    const PlayOutcome outcome = session.play(event);
    DemoRun row = describe(run, event);
    PathSet after;
    if (outcome.succeeded()) {
      row.image = fileName(run);
      writeTextFile(folder / row.image, drawing.result(session.host().document()));
      after = pathsOf(session.host().document());
    } else {
      failed = true;
      row.failure = failureText(outcome);
      console.err << "tarquel: " << fileName(run) << " failed: " << row.failure << '\n';
    }
    if (run.settings.empty() && run.filter->hasDialog) {
      row.dialogImage = openingPicture(session, drawing, *run.filter, folder);
    }
    add(*run.filter, std::move(row), std::move(after));
  }
  for (const DialogRoad& road : kDialogRoads) {
    const auto filter = std::find_if(catalog.filters().begin(), catalog.filters().end(),
                                     [&](const FilterEntry& f) { return f.name == road.filter && f.hasDialog; });
    if (filter == catalog.filters().end()) continue;  // a plug-in without this dialog
    PathSet after;
    DemoRun row = runRoad(session, drawing, *filter, road, folder, console.err, after);
    if (!row.failure.empty()) {
      failed = true;
      console.err << "tarquel: " << road.name << " failed: " << row.failure << '\n';
    }
    add(*filter, std::move(row), std::move(after));
  }

  // Every picture on one frame, so that before and after compare at the same scale.
  std::vector<const PathSet*> all{&before};
  for (const auto& section : drawn) {
    for (const Drawn& d : section) all.push_back(&d.after);
  }
  const Frame frame = frameAround(all);
  for (size_t s = 0; s < sections.size(); ++s) {
    // The direction of the paths is what Reverse Path changes, the number of anchors what
    // Simplify does; elsewhere arrows and anchors would crowd the paths.
    const bool arrows = sections[s].id == "reverse-path";
    const bool anchors = sections[s].id == "simplify";
    const std::string beforeView = arrows ? "before-arrows-view.svg" : anchors ? "before-anchors-view.svg" : "before-view.svg";
    writeTextFile(folder / beforeView, viewPicture(before, frame, arrows, anchors));
    for (const Drawn& d : drawn[s]) {
      DemoRun& row = sections[s].runs[d.row];
      row.beforeView = beforeView;
      row.viewWidth = static_cast<int>(std::lround(frame.right - frame.left));
      row.viewHeight = static_cast<int>(std::lround(frame.top - frame.bottom));
      if (row.image.empty()) continue;
      row.afterView = row.image.substr(0, row.image.size() - 4) + "-view.svg";
      writeTextFile(folder / row.afterView, viewPicture(d.after, frame, arrows, anchors));
    }
  }
  const std::filesystem::path page = folder / "index.html";
  writeTextFile(page, demoPage(sections));
  console.out << std::filesystem::absolute(page).string() << '\n';
  return failed ? kExitFailed : kExitDone;
}

}  // namespace tarquel::cli
