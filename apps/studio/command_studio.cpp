// tarquel studio DRAWING.svg: the drawing in a local web page, with the plug-ins' filters,
// their dialogs and live preview, undo, actions and saving.
#include <charconv>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "apps/common/errors.h"
#include "apps/studio/access.h"
#include "apps/studio/browser.h"
#include "apps/studio/drawing_lock.h"
#include "apps/studio/interrupts.h"
#include "apps/studio/recovery.h"
#include "apps/studio/server.h"
#include "apps/studio/static_server.h"
#include "apps/studio/state_folder.h"
#include "apps/studio/studio.h"
#include "apps/tarquel/command_line/commands.h"
#include "apps/tarquel/commands/action_fault.h"
#include "apps/tarquel/command_line/options.h"
#include "apps/tarquel/jobs/job.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel studio DRAWING.svg [--open] [--port PORT] [--plugins DIR]
       tarquel studio --static [FOLDER] [--open] [--port PORT]

Opens DRAWING.svg in Tarquel Studio, a page in your web browser: select paths (or, with the
direct-selection tool, anchors), run the filters of the plug-ins through their dialogs with
live preview, undo and redo, record and play actions, and save. It prints the page's address,
which holds a new secret token on every start (but for a studio that takes the address of
one that died on the drawing); only that address on this computer reaches it. The drawing is
changed only when you save, and then only its changed paths.

Every change not saved is kept in $XDG_STATE_HOME/tarquel (~/.local/state/tarquel), a folder
for you alone, until it is saved, reverted or discarded. When a studio ends without that (it is
killed, it crashes, the computer stops), the next `tarquel studio` on the drawing offers to
restore the changes, and takes the address of the one that ended where it can, so that its page
reconnects. One studio at a time shows a drawing.

  --open         open the page in your default web browser
  --port PORT    serve on this port of 127.0.0.1; a free port when absent
  --plugins DIR  load the plug-ins of DIR instead of those next to the program

Quit from the page's File menu, or press Ctrl-C here (twice while changes are unsaved).

With --static, serves the files of FOLDER (the current folder when absent) to this computer
alone, for trying the static studio that the WebAssembly build writes (build/wasm/site/studio):
the studio running wholly in the browser, on drawings opened from your disk. Any static web
server serves that folder as well. Press Ctrl-C to stop.
)";

constexpr OptionSpec kOptions[] = {{"--port", true, false}, {"--open", false, false}, {"--static", false, false}, kPluginsOption};

uint16_t portOf(const std::string& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
    throw UsageError("--port '" + text + "' is not a port number from 1 to 65535");
  return static_cast<uint16_t>(value);
}

// The server, on the address of a studio on the drawing that did not end (previous) where it
// can take it, so that the page of that one reconnects; else on port (a free one when 0) with a
// new token. Throws InputError when port cannot be bound.
std::unique_ptr<studio::Server> startServer(studio::Studio& studio, const std::optional<studio::PageAddress>& previous,
                                            uint16_t port) {
  if (previous && (port == 0 || port == previous->port)) {
    auto server = std::make_unique<studio::Server>(studio.requests(), studio.publisher(), previous->token);
    try {
      server->start(previous->port, previous->channel);
      return server;
    } catch (const std::runtime_error&) {
      // Taken meanwhile: the page of the studio that died does not find this one.
    }
  }
  auto server = std::make_unique<studio::Server>(studio.requests(), studio.publisher(), studio::newToken());
  try {
    server->start(port);
  } catch (const std::runtime_error& e) {
    throw InputError(e.what());
  }
  return server;
}

// tarquel studio --static [FOLDER]: the folder's files on 127.0.0.1 until the process ends.
int staticCommand(const Arguments& args, uint16_t port, Console& console) {
  args.expectPositional({"FOLDER"}, 0);
  const std::filesystem::path given = args.positional().empty() ? std::filesystem::path(".") : svg::utf8Path(args.positional()[0]);
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::canonical(given, ec);
  if (ec || !std::filesystem::is_directory(folder, ec))
    throw InputError(svg::utf8Name(given) + ": no such folder to serve");
  if (!std::filesystem::exists(folder / "index.html", ec))
    console.err << "tarquel studio: warning: " << svg::utf8Name(given) << " holds no index.html; is it the static studio's folder?\n";
  try {
    studio::serveStatic(folder, port, [&](const std::string& url) {
      console.out << "Serving " << svg::utf8Name(folder) << " at\n\n    " << url << "\n\nPress Ctrl-C to stop.\n";
      console.out.flush();
      if (!args.has("--open")) return;
      const std::string why = studio::openInBrowser(url);
      if (!why.empty()) console.err << "tarquel studio: cannot open a web browser: " << why << '\n';
    });
  } catch (const std::runtime_error& e) {
    throw InputError(e.what());
  }
  return kExitDone;
}

// The values out of their dialogs' ranges that `tarquel play` refuses, for the sets the studio
// loads (a missing key the plug-in's own check finds as it plays): learnt from the
// plug-ins (their catalog, cached as the tool caches it) by a session that ends before the
// studio starts them, so that no two hosts hold a plug-in at once.
studio::Studio::ActionCheck playChecks(const std::filesystem::path& plugins) {
  std::ostream silent(nullptr);  // the studio's own start says what a plug-in's failure is
  std::vector<FilterEntry> filters;
  {
    Session session(plugins, silent);
    filters = session.describedCatalog().filters();
  }
  return [filters = std::move(filters)](const actions::RecordedEvent& event) { return rangeFault(filters, event); };
}

}  // namespace

int studioCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  const uint16_t port = args.has("--port") ? portOf(*args.value("--port")) : 0;
  if (args.has("--static")) return staticCommand(args, port, console);
  args.expectPositional({"DRAWING.svg"}, 1);

  const std::filesystem::path drawing = svg::utf8Path(args.positional()[0]);
  const std::filesystem::path drawingFile = std::filesystem::weakly_canonical(std::filesystem::absolute(drawing));
  const std::optional<std::filesystem::path> state = studio::stateFolder();
  std::optional<studio::DrawingLock> lock;
  std::optional<studio::RecoveryFile> recovery;
  if (state) {
    try {
      lock.emplace(*state, drawingFile);
    } catch (const InputError&) {
      throw;  // another studio shows the drawing
    } catch (const std::runtime_error& e) {
      console.err << "tarquel studio: warning: " << e.what() << "\n";
    }
    recovery.emplace(*state, drawingFile);
  } else {
    console.err << "tarquel studio: warning: no folder for you alone (" << studio::stateFolderText()
                << ") to keep the changes in until they are saved; they are lost if the studio is killed\n";
  }

  const std::filesystem::path plugins = pluginFolder(args);
  studio::Studio studio(drawing, plugins, console.err, std::move(recovery), playChecks(plugins));
  const studio::InterruptWatch interrupts(studio);
  const std::unique_ptr<studio::Server> server = startServer(studio, lock ? lock->previous() : std::nullopt, port);
  if (lock) {
    try {
      lock->keep({server->port(), server->channelPort(), server->token()});
    } catch (const std::runtime_error& e) {
      console.err << "tarquel studio: warning: " << e.what() << "\n";
    }
  }
  console.out << "Tarquel Studio is showing " << args.positional()[0] << " at\n\n    " << server->url()
              << "\n\nOpen that address in a web browser. Press Ctrl-C to quit.\n";
  console.out.flush();
  if (args.has("--open")) {
    const std::string why = studio::openInBrowser(server->url());
    if (!why.empty()) console.err << "tarquel studio: cannot open a web browser: " << why << '\n';
  }
  studio.run();
  server->stop();
  if (lock) lock->release();
  console.out << "Tarquel Studio has closed.\n";
  return kExitDone;
}

}  // namespace tarquel::cli
