// tarquel studio DRAWING.svg: the drawing in a local web page, with the plug-ins' filters,
// their dialogs and live preview, undo, actions and saving.
#include <charconv>
#include <ostream>

#include "apps/studio/access.h"
#include "apps/studio/browser.h"
#include "apps/studio/interrupts.h"
#include "apps/studio/server.h"
#include "apps/studio/studio.h"
#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/commands.h"
#include "apps/tarquel/job.h"
#include "apps/tarquel/options.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel studio DRAWING.svg [--open] [--port PORT] [--plugins DIR]

Opens DRAWING.svg in Tarquel Studio, a page in your web browser: select paths (or, with the
direct-selection tool, anchors), run the filters of the plug-ins through their dialogs with
live preview, undo and redo, record and play actions, and save. It prints the page's address,
which holds a new secret token on every start; only that address on this computer reaches
it. The drawing is changed only when you save, and then only its changed paths.

  --open         open the page in your default web browser
  --port PORT    serve on this port of 127.0.0.1; a free port when absent
  --plugins DIR  load the plug-ins of DIR instead of those next to the program

Quit from the page's File menu, or press Ctrl-C here (twice while changes are unsaved).
)";

constexpr OptionSpec kOptions[] = {{"--port", true, false}, {"--open", false, false}, kPluginsOption};

uint16_t portOf(const std::string& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
    throw UsageError("--port '" + text + "' is not a port number from 1 to 65535");
  return static_cast<uint16_t>(value);
}

}  // namespace

int studioCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  args.expectPositional({"DRAWING.svg"}, 1);
  const uint16_t port = args.has("--port") ? portOf(*args.value("--port")) : 0;

  studio::Studio studio(svg::utf8Path(args.positional()[0]), pluginFolder(args), console.err);
  const studio::InterruptWatch interrupts(studio);
  studio::Server server(studio.requests(), studio.publisher(), studio::newToken());
  try {
    server.start(port);
  } catch (const std::runtime_error& e) {
    throw InputError(e.what());
  }
  console.out << "Tarquel Studio is showing " << args.positional()[0] << " at\n\n    " << server.url()
              << "\n\nOpen that address in a web browser. Press Ctrl-C to quit.\n";
  console.out.flush();
  if (args.has("--open")) {
    const std::string why = studio::openInBrowser(server.url());
    if (!why.empty()) console.err << "tarquel studio: cannot open a web browser: " << why << '\n';
  }
  studio.run();
  server.stop();
  console.out << "Tarquel Studio has closed.\n";
  return kExitDone;
}

}  // namespace tarquel::cli
