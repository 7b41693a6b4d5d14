// tarquel studio DRAWING.svg: the drawing in a local web page, with the plug-ins' filters,
// their dialogs and live preview, undo, actions and saving.
#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <ostream>
#include <thread>

#include "apps/studio/access.h"
#include "apps/studio/drawing_lock.h"
#include "apps/studio/recovery.h"
#include "apps/studio/server.h"
#include "apps/studio/state_folder.h"
#include "apps/studio/studio.h"
#include "apps/tarquel/cli_error.h"
#include "apps/tarquel/commands.h"
#include "apps/tarquel/job.h"
#include "apps/tarquel/options.h"

namespace tarquel::cli {

namespace {
constexpr const char* kHelp = R"(Usage: tarquel studio DRAWING.svg [--port PORT] [--plugins DIR]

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

  --port PORT    serve on this port of 127.0.0.1; a free port when absent
  --plugins DIR  load the plug-ins of DIR instead of those next to the program

Quit from the page's File menu, or press Ctrl-C here (twice while changes are unsaved).
)";

constexpr OptionSpec kOptions[] = {{"--port", true, false}, kPluginsOption};

uint16_t portOf(const std::string& text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
    throw UsageError("--port '" + text + "' is not a port number from 1 to 65535");
  return static_cast<uint16_t>(value);
}

// Ctrl-C and SIGTERM reach the studio as requests on a thread of their own (a signal handler
// could not queue them safely); SIGUSR1 ends that thread. Ctrl-C is a person at the terminal,
// who is warned of unsaved changes once; SIGTERM quits.
class SignalThread {
 public:
  explicit SignalThread(studio::Studio& studio) {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    sigaddset(&set_, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &set_, &before_);
    thread_ = std::thread([this, &studio] {
      int signal = 0;
      while (sigwait(&set_, &signal) == 0 && signal != SIGUSR1) studio.interrupt(signal == SIGTERM);
    });
  }
  ~SignalThread() {
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  SignalThread(const SignalThread&) = delete;
  SignalThread& operator=(const SignalThread&) = delete;

 private:
  sigset_t set_;
  sigset_t before_;
  std::thread thread_;
};

}  // namespace

int studioCommand(std::span<const std::string> words, Console& console) {
  const Arguments args = Arguments::parse(words, kOptions);
  if (args.help()) {
    console.out << kHelp;
    return kExitDone;
  }
  args.expectPositional({"DRAWING.svg"}, 1);
  const uint16_t port = args.has("--port") ? portOf(*args.value("--port")) : 0;

  const std::filesystem::path drawing = args.positional()[0];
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
    console.err << "tarquel studio: warning: no folder for you alone in $XDG_STATE_HOME or ~/.local/state to keep the "
                   "changes in until they are saved; they are lost if the studio is killed\n";
  }

  studio::Studio studio(drawing, pluginFolder(args), console.err, std::move(recovery));
  // Blocked before the server starts its threads, so that they inherit the mask.
  SignalThread signals(studio);
  // The address of a studio on the drawing that did not end, so that its page reconnects; a
  // new one (and a new token) when that address is taken, or another port is asked for.
  std::unique_ptr<studio::Server> server;
  if (lock && lock->previous() && (port == 0 || port == lock->previous()->port)) {
    const studio::PageAddress& previous = *lock->previous();
    server = std::make_unique<studio::Server>(studio.requests(), studio.publisher(), previous.token);
    try {
      server->start(previous.port, previous.channel);
    } catch (const std::runtime_error&) {
      server.reset();
    }
  }
  if (!server) {
    server = std::make_unique<studio::Server>(studio.requests(), studio.publisher(), studio::newToken());
    try {
      server->start(port);
    } catch (const std::runtime_error& e) {
      throw InputError(e.what());
    }
  }
  if (lock) {
    try {
      lock->keep({server->port(), server->channelPort(), server->token()});
    } catch (const std::runtime_error& e) {
      console.err << "tarquel studio: warning: " << e.what() << "\n";
    }
  }
  console.out << "Tarquel Studio is showing " << drawing.string() << " at\n\n    " << server->url()
              << "\n\nOpen that address in a web browser. Press Ctrl-C to quit.\n";
  console.out.flush();
  studio.run();
  server->stop();
  if (lock) lock->release();
  console.out << "Tarquel Studio has closed.\n";
  return kExitDone;
}

}  // namespace tarquel::cli
