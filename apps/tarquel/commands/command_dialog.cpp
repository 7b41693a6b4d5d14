// tarquel dialog NAME [IN.svg]: a filter's dialog as it opens, item by item, and its picture.
#include <optional>
#include <ostream>

#include "apps/common/drawing.h"
#include "apps/common/errors.h"
#include "apps/common/output_file.h"
#include "apps/tarquel/catalog/catalog.h"
#include "apps/tarquel/catalog/names.h"
#include "apps/tarquel/catalog/scratch_documents.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/dialogs/dialog_road.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "apps/tarquel/jobs/job.h"
#include "platform/dialogs/dialog_picture.h"
#include "platform/dialogs/dialog_state.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel dialog NAME [IN.svg] [--select ID[,ID...]] [--picture FILE.svg] [--plugins DIR]

Opens the dialog of the filter NAME as a run from the menu would, on the paths of IN.svg
(on a small scratch drawing of one selected line when IN.svg is not given), prints its
state as it opens and closes it with Cancel, so that nothing changes. The state is one
line for the dialog (template number, caption, bounds on the screen, default and cancel
items), then one per item: its number, kind, text, value, range (sliders and edit fields),
decimals (edit fields), active entry (popup lists, with their entries below), bounds in
pixels in the dialog, and "disabled" or "hidden" when it is; what a draw procedure drew
follows its item. Those numbers are what a dialog script (tarquel run --dialog) names.

  --select ID[,ID...]  open it on the paths of these elements of IN.svg (an element's own id
                       or the id of a group around it); every path when absent
  --picture FILE.svg   also draw the dialog as it opens into an SVG picture
  --plugins DIR        load the plug-ins of DIR instead of those next to the program

Exit status: 0 done; 1 no path was selected; 2 a usage or input error, such as a filter
without a dialog.

)";

// The first entry is taken by position and must stay --select, which the command asks for by name
// below.
constexpr OptionSpec kOptions[] = {kJobOptions[1], {"--picture", true, false}, kPluginsOption};
}  // namespace

int dialogCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp << kDialogScriptHelp;
    return kExitDone;
  }
  args.expectPositional({"NAME", "IN.svg"}, 1);
  const bool hasInput = args.positional().size() > 1;
  // Without IN.svg the scratch drawing is used, and it has no elements for the user to name.
  if (!hasInput && args.has("--select")) throw UsageError("--select needs IN.svg");
  const std::optional<std::string> picture = args.value("--picture");
  // Stays empty without IN.svg; below, its presence decides which document the dialog opens on.
  std::optional<Job> job;
  if (hasInput) {
    job = Job::from(args, args.positional()[1]);
    // Done before the plug-ins and the drawing are loaded, so a bad choice of picture file stops
    // the command early.
    if (picture) job->checkSideFile(svg::utf8Path(*picture), "--picture");
  }

  Session session(pluginFolder(args), console.err);
  const FilterEntry& filter = session.catalog().find(args.positional()[0]);
  // Asked before a drawing is loaded, since no document could make such a filter show a dialog.
  if (!filter.hasDialog) throw UsageError(filter.name + " has no dialog");
  // Declared outside the branch so that the drawing lives until the dialog has been opened and
  // described.
  std::optional<Drawing> drawing;
  if (job) {
    drawing.emplace(Drawing::load(job->input));
    drawing->warn(console.err);
    // Zero means that no path was selected, either because the ids matched none or because the
    // file has none. The command then ends with status 1 and never opens the dialog.
    if (drawing->openIn(session.host(), job->ids) == 0) {
      console.err << "tarquel: No path selected in " << job->input.string() << '\n';
      return kExitFailed;
    }
  } else {
    // The scratch path is already selected, so nothing needs to be chosen here as openIn does for
    // a file.
    session.host().setDocument(scratchDocument());
  }

  // Needs the document in the host first, because the filter sets up its dialog for the current
  // selection.
  const std::optional<dialogs::DialogState> opened = dialogAsItOpens(session, filter);
  // The catalog says the filter has a dialog, yet it may not have shown one for this document.
  // plainTitle drops the menu's dots, so the message reads "Simplify showed no dialog" and not
  // "Simplify... showed no dialog".
  if (!opened) throw InputError(plainTitle(filter.menuTitle) + " showed no dialog");

  // Written before the state is printed, so when the picture cannot be written the error comes
  // with nothing on standard output.
  if (picture) writeTextFile(svg::utf8Path(*picture), dialogs::dialogPicture(*opened));
  writeToStream(console.out, dialogs::describe(*opened));
  return kExitDone;
}

}  // namespace tarquel::cli
