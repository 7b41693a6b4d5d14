// The studio's commands as the page sends them: each line of the input one command, checked and
// queued as either way in takes it (submitCommand) and served by a studio on a small drawing in
// a folder of its own, with the plug-in loaded; the dialogs and message boxes a command opens
// take the commands after it. Every command is answered, as 200, 400, 409 or 500 (503 only
// once a command has closed the studio), with a message of bounded length; the studio ends when
// told to, never a crash or a hang.
//
// A line "*N P\x1fO\x1fC\x1fQ\x1fS" sends P, O N times, C, Q N times and S, so that a few bytes
// make a command nested deep ("[" and "]") or listing many elements ("1," and "").
#include <dlfcn.h>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "apps/common/errors.h"
#include "apps/studio/studio.h"
#include "apps/studio/submit.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using tarquel::fuzz::require;

constexpr size_t kMaxCommands = 64;
constexpr size_t kMaxMessage = 8192;

// Four paths to select and filter: a curve, a rectangle, a circle and an open polyline.
constexpr std::string_view kDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">
  <path id="wave" d="M 10,100 C 40,60 70,60 100,100 C 130,140 160,140 190,100"/>
  <rect id="box" x="20" y="20" width="50" height="30"/>
  <circle id="dot" cx="150" cy="50" r="20"/>
  <polyline id="zig" points="20,180 60,150 100,180 140,150"/>
</svg>
)";

// The command a line stands for.
std::string commandOf(std::string_view line) {
  if (!line.starts_with('*')) return std::string(line);
  size_t count = 0;
  const auto [end, error] = std::from_chars(line.data() + 1, line.data() + line.size(), count);
  if (error != std::errc() || end == line.data() + line.size() || *end != ' ') return std::string(line);
  std::string_view rest(end + 1, line.data() + line.size() - end - 1);
  std::vector<std::string_view> parts;
  for (size_t k = 0; k < 4; ++k) {
    const size_t at = rest.find('\x1f');
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at == std::string_view::npos ? rest.size() : at + 1);
  }
  parts.push_back(rest);
  // Both ways in refuse a longer command before it is read.
  if ((parts[1].size() + parts[3].size()) * count > tarquel::studio::kMaxBody) return std::string(line);
  std::string command(parts[0]);
  for (size_t k = 0; k < count; ++k) command += parts[1];
  command += parts[2];
  for (size_t k = 0; k < count; ++k) command += parts[3];
  command += parts[4];
  return command;
}

struct Discard : std::streambuf {
  int overflow(int c) override { return c; }
};

// The plug-in held open for the whole run, so that a studio's end does not unload it: the
// fuzzer keeps reading the coverage counters of every module it has seen.
void keepPluginLoaded() {
  static void* const plugin = dlopen(TARQUEL_FUZZ_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  require(plugin != nullptr, "the plug-in loads");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarquel::studio;
  keepPluginLoaded();
  std::string folderName = (std::filesystem::temp_directory_path() / "tarquel-studio-fuzz-XXXXXX").string();
  require(mkdtemp(folderName.data()) != nullptr, "a folder of its own");
  const std::filesystem::path folder = folderName;
  std::ofstream(folder / "drawing.svg", std::ios::binary) << kDrawing;
  {
    Discard discard;
    std::ostream err(&discard);
    Studio studio(folder / "drawing.svg", std::filesystem::path(TARQUEL_FUZZ_PLUGIN).parent_path(), err);
    std::thread host([&] { studio.run(); });
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (size_t sent = 0; sent < kMaxCommands && !text.empty(); ++sent) {
      const size_t end = text.find('\n');
      const std::string command = commandOf(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      const Answer answer = submitCommand(studio.requests(), studio.publisher(), command);
      require(answer.status == 200 || answer.status == 400 || answer.status == 409 || answer.status == 500 ||
                  (answer.status == 503 && studio.publisher().closed()),
              "every command is answered, and 503 only once the studio has closed");
      require(answer.message.size() <= kMaxMessage, "an answer's message is short");
    }
    studio.interrupt(true);
    host.join();
  }
  std::filesystem::remove_all(folder);
  return 0;
}
