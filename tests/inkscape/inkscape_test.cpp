// The Tarquel extensions in the real Inkscape: installed by scripts/install-inkscape into a
// private HOME, each filter run by Inkscape on objects selected by id with values set in
// Inkscape's preferences, the drawing exported as plain SVG and compared with what tarquel run
// makes of the same file with the same values; and nodes selected with the node tool by
// xdotool, found on the screen that Xvfb keeps in a file. Inkscape runs headless under Xvfb,
// with a window manager so that its message dialog can be answered. One Inkscape per test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/svg/svg_file.h"
#include "tests/cli/tool_runner.h"

extern char** environ;

namespace tarquel::cli::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = TARQUEL_SOURCE_DIR;
const fs::path kDrawing = kSource / "tests/inkscape/fixtures/drawing.svg";
const std::vector<std::string> kIds = {"wave", "box", "star", "hook", "other"};

// The first of the folders of PATH that holds an executable name; empty when none does.
std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= folders.size();) {
    const size_t colon = std::min(folders.find(':', start), folders.size());
    const fs::path candidate = fs::path(folders.substr(start, colon - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = colon + 1;
  }
  return {};
}

// A program left running in the background until the suite ends. With a reporting fd, the
// program's file descriptor 3 is a pipe whose first line report() returns.
class Background {
 public:
  Background(const std::string& program, const std::vector<std::string>& args, bool reporting = false) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int report[2] = {-1, -1};
    if (reporting && pipe(report) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    if (reporting) {
      // The read end may itself be fd 3, which the write end then takes.
      if (report[0] != 3) posix_spawn_file_actions_addclose(&actions, report[0]);
      posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    }
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (reporting) {
      close(report[1]);
      report_ = report[0];
    }
  }
  ~Background() {
    if (report_ >= 0) close(report_);
    if (pid_ == 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  // The first line the program wrote to its fd 3; empty when it ended first.
  std::string report() {
    std::string line;
    char c = 0;
    while (report_ >= 0 && read(report_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

 private:
  pid_t pid_ = 0;
  int report_ = -1;
};

// The display, the window manager and the private HOME with the extensions installed.
struct Desktop {
  std::string why;  // why Inkscape cannot run; empty when it can
  std::string display;
  ScratchFolder frames;  // Xvfb keeps its screen here, as an XWD image
  std::optional<ScratchFolder> home;
  std::optional<Background> xvfb;
  std::optional<Background> windowManager;
  std::string inkscape, xdotool;

  Desktop() {
    inkscape = onPath("inkscape");
    xdotool = onPath("xdotool");
    const std::string xvfbProgram = onPath("Xvfb"), openbox = onPath("openbox");
    for (const auto& [tool, name] : {std::pair{inkscape, "inkscape"}, {xvfbProgram, "Xvfb"}, {openbox, "openbox"},
                                     {xdotool, "xdotool"}}) {
      if (tool.empty()) why += std::string(why.empty() ? "" : ", ") + name;
    }
    if (!why.empty()) {
      why = "not installed: " + why + " (scripts/setup installs them)";
      return;
    }
    // The server picks a free display and names it once it is ready, so that test programs
    // running side by side each have their own.
    xvfb.emplace(xvfbProgram,
                 std::vector<std::string>{"-displayfd", "3", "-screen", "0", "1280x900x24", "-nolisten", "tcp", "-fbdir",
                                          frames.path().string()},
                 true);
    display = ":" + xvfb->report();
    if (display == ":") {
      why = "Xvfb did not start";
      return;
    }
    setenv("DISPLAY", display.c_str(), 1);
    home.emplace();
    windowManager.emplace("/usr/bin/env", std::vector<std::string>{"HOME=" + home->path().string(), openbox});
    const ToolRun install = runProgram((kSource / "scripts/install-inkscape").string(),
                                       {"--build", fs::path(TARQUEL_PROGRAM).parent_path().parent_path().string(),
                                        "--to", (home->path() / ".config/inkscape/extensions").string()});
    if (install.status != 0) why = "scripts/install-inkscape failed: " + install.err;
    const ToolRun version = runInkscape({"--version"});
    if (why.empty() && version.status != 0) why = "inkscape cannot run: " + version.err;
  }

  // Inkscape with the private HOME; a run that hangs ends after a minute.
  ToolRun runInkscape(const std::vector<std::string>& args) const {
    std::vector<std::string> words{"HOME=" + home->path().string(), "DISPLAY=" + display, "timeout", "60", inkscape};
    words.insert(words.end(), args.begin(), args.end());
    return runProgram("/usr/bin/env", words);
  }

  // Inkscape's preferences: the extension's parameters.
  void setPreferences(const std::string& extension, const std::map<std::string, std::string>& values) const {
    std::string group = "  <group id=\"extensions\"";
    for (const auto& [name, value] : values)
      group += "\n     org.tarquel.filter." + extension + "." + name + "=\"" + value + "\"";
    writeFile(home->path() / ".config/inkscape/preferences.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<inkscape version=\"1\">\n" + group +
                  " />\n</inkscape>\n");
  }
};

Desktop& desktop() {
  static Desktop instance;
  return instance;
}

// The anchors of each id's subpaths, in document coordinates.
using Anchors = std::map<std::string, std::vector<std::vector<HostPoint>>>;

Anchors anchorsById(const std::string& text, const std::string& name) {
  const svg::SvgFile file = svg::SvgFile::parse(text, name);
  Anchors anchors;
  for (const svg::Shape& shape : file.shapes()) {
    auto& subpaths = anchors[shape.id];
    for (const svg::Subpath& s : shape.subpaths) {
      subpaths.emplace_back();
      for (const HostPathSegment& seg : s.segments) subpaths.back().push_back(seg.p);
    }
  }
  return anchors;
}

// Each id of ids has the same anchors in both, within what 32-bit floats and Inkscape's eight
// digits keep of a few hundred points.
void expectSameAnchors(const Anchors& actual, const Anchors& expected, const std::vector<std::string>& ids,
                       const std::string& what) {
  for (const std::string& id : ids) {
    ASSERT_TRUE(actual.count(id) && expected.count(id)) << what << ": " << id << " is missing";
    const auto& a = actual.at(id);
    const auto& e = expected.at(id);
    ASSERT_EQ(a.size(), e.size()) << what << ": " << id << " subpaths";
    for (size_t s = 0; s < a.size(); ++s) {
      ASSERT_EQ(a[s].size(), e[s].size()) << what << ": " << id << " anchors of subpath " << s;
      for (size_t k = 0; k < a[s].size(); ++k) {
        EXPECT_NEAR(a[s][k].x, e[s][k].x, 2e-3) << what << ": " << id << " anchor " << k;
        EXPECT_NEAR(a[s][k].y, e[s][k].y, 2e-3) << what << ": " << id << " anchor " << k;
      }
    }
  }
}

struct FilterCase {
  const char* filter;  // as tarquel run takes it, and the .inx id after org.tarquel.filter.
  std::vector<std::string> select;
  std::map<std::string, std::string> values;  // the .inx parameters
  // For the selection's own shape, which only the dialog takes: the script that answers the
  // dialog of tarquel run with the same values.
  std::string script = {};
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.filter; }

class InkscapeFilters : public ::testing::TestWithParam<FilterCase> {
 protected:
  void SetUp() override {
    if (!desktop().why.empty()) GTEST_SKIP() << "Inkscape cannot run here: " << desktop().why;
  }
};

TEST_P(InkscapeFilters, ChangeTheSelectedObjectsAsTarquelRunDoes) {
  const FilterCase& c = GetParam();
  const Desktop& d = desktop();
  d.setPreferences(c.filter, c.values);
  const fs::path out = d.home->path() / (std::string(c.filter) + ".svg");
  std::string select;
  for (const std::string& id : c.select) select += (select.empty() ? "" : ",") + id;
  // object-to-path writes what Inkscape draws: a star it still took for a star would be drawn
  // from its parameters again.
  const std::string actions = (select.empty() ? "" : "select-by-id:" + select + ";") + "org.tarquel.filter." +
                              c.filter + ".noprefs;select-all:all;object-to-path;export-filename:" + out.string() +
                              ";export-plain-svg;export-do";
  const ToolRun ink = d.runInkscape({"--with-gui", "--batch-process", "--actions=" + actions, kDrawing.string()});
  ASSERT_EQ(ink.status, 0) << ink.err;
  ASSERT_TRUE(fs::exists(out)) << ink.err;

  std::vector<std::string> args{"run", c.filter, kDrawing.string()};
  if (!select.empty()) args.insert(args.end(), {"--select", select});
  if (c.script.empty()) {
    for (const auto& [name, value] : c.values) args.insert(args.end(), {"--set", name + "=" + value});
  } else {
    writeFile(d.home->path() / "script.txt", c.script);
    args.insert(args.end(), {"--dialog", (d.home->path() / "script.txt").string()});
  }
  const ToolRun run = runTarquel(args);
  ASSERT_EQ(run.status, 0) << run.err;

  const Anchors inInkscape = anchorsById(readFile(out), out.string());
  const Anchors byRun = anchorsById(run.out, "tarquel run");
  const Anchors before = anchorsById(readFile(kDrawing), kDrawing.string());
  const auto chosen = [&](const std::string& id) {
    return std::find(c.select.begin(), c.select.end(), id) != c.select.end();
  };
  std::vector<std::string> changed, unchanged;
  for (const std::string& id : kIds) {
    const bool selected = c.select.empty() || chosen(id) || (id == "hook" && chosen("pair"));
    (selected ? changed : unchanged).push_back(id);
  }
  expectSameAnchors(inInkscape, byRun, changed, std::string(c.filter) + " in Inkscape and tarquel run");
  expectSameAnchors(inInkscape, before, unchanged, std::string(c.filter) + ": not selected");
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, InkscapeFilters,
    ::testing::Values(
        FilterCase{"straighten", {"wave", "pair"}, {{"degree", "40"}}},
        FilterCase{"simplify", {"wave"}, {{"error", "12"}}},
        FilterCase{"smooth", {"wave", "box"}, {{"radius", "20"}}},
        FilterCase{"crenellate",
                   {"box", "star"},
                   {{"crenellate-type", "1"}, {"distance", "30"}, {"scale-y", "-20"}, {"crkx", "0.3"}}},
        FilterCase{"roulette", {"wave"}, {{"size", "60"}, {"curve-type", "2"}, {"repetitions", "2"}, {"flip", "true"}}},
        // The star: Inkscape draws the roughened path, not the star of its parameters.
        FilterCase{"roughen", {"star", "pair"}, {{"size", "40"}, {"detail", "8"}, {"angle-type", "1"}, {"smooth", "true"}}},
        // Nothing selected: every path.
        FilterCase{"reverse-path", {}, {}},
        // The open hook is the battlement laid along the box; the closed box rolls along the wave.
        FilterCase{"crenellate", {"hook", "box"}, {{"crenellate-type", "8"}, {"distance", "20"}},
                   "pick 21 8\nset 5 20\nset 8 1\nset 11 50\nset 14 0\ntoggle 17\nset 26 0\nset 29 10\n"
                   "pick 31 1\nset 34 0\nset 38 0\nset 42 0\nok\n"},
        FilterCase{"roulette", {"box", "wave"}, {{"curve-type", "3"}, {"size", "40"}},
                   "toggle 9\npick 13 3\nset 5 40\nset 10 0\nset 16 0\nset 17 1\nset 20 0\npick 29 1\nok\n"}));

// A path the filter fails on among several is left as it was and the others are done as
// tarquel run does them; Inkscape shows the sentence that names it and takes the drawing.
TEST(InkscapeFailure, OfOnePathLeavesItAndDoesTheOthers) {
  Desktop& d = desktop();
  if (!d.why.empty()) GTEST_SKIP() << "Inkscape cannot run here: " << d.why;
  const fs::path drawing = d.home->path() / "lines.svg";
  writeFile(drawing,
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\" viewBox=\"0 0 200 200\">\n"
            "  <path id=\"first\" d=\"M 10,10 C 30,0 50,40 60,10\" fill=\"none\" stroke=\"black\"/>\n"
            "  <path id=\"long\" d=\"M 0,100 L 100000,100\" fill=\"none\" stroke=\"black\"/>\n"
            "  <path id=\"last\" d=\"M 10,150 C 30,140 50,180 60,150\" fill=\"none\" stroke=\"black\"/>\n"
            "</svg>\n");
  const fs::path folder = d.home->path() / ".config/inkscape/extensions/tarquel";
  const fs::path said = d.home->path() / "said-left.txt";
  const fs::path launcher = folder / "tarquel-inkscape";
  const std::string original = readFile(launcher);
  writeFile(launcher, "#!/bin/sh\n\"$(dirname \"$0\")/bin/tarquel\" inkscape \"$@\" 2>\"" + said.string() +
                          "\"\nstatus=$?\ncat \"" + said.string() + "\" >&2\nexit $status\n");
  d.setPreferences("roulette", {{"size", "10"}});
  const fs::path out = d.home->path() / "left.svg";
  auto ink = std::async(std::launch::async, [&] {
    return d.runInkscape({"--with-gui", "--batch-process",
                          "--actions=select-by-id:first,long,last;org.tarquel.filter.roulette.noprefs;export-filename:" +
                              out.string() + ";export-plain-svg;export-do",
                          drawing.string()});
  });
  while (ink.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) {
    if (fs::exists(said) && fs::file_size(said) > 0) runProgram(d.xdotool, {"key", "Escape"});
  }
  const ToolRun result = ink.get();
  writeFile(launcher, original);

  EXPECT_EQ(readFile(said), "Tarquel Roulette left \"long\" as it was: a result has more than 8191 points.\n");
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_TRUE(fs::exists(out)) << result.err;
  const ToolRun run = runTarquel({"run", "roulette", drawing.string(), "--set", "size=10", "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Anchors inInkscape = anchorsById(readFile(out), out.string());
  expectSameAnchors(inInkscape, anchorsById(run.out, "tarquel run"), {"first", "last"}, "done");
  expectSameAnchors(inInkscape, anchorsById(readFile(drawing), "lines.svg"), {"long"}, "left as it was");
}

// A value beyond what the dialog offers reaches the program only through an .inx that offers
// it (here a copy with a wider range): the program says why in one sentence, which Inkscape
// shows in its message dialog, and the drawing stays as it was.
TEST(InkscapeFailure, IsOneSentenceAndLeavesTheDrawingAsItWas) {
  Desktop& d = desktop();
  if (!d.why.empty()) GTEST_SKIP() << "Inkscape cannot run here: " << d.why;
  const fs::path folder = d.home->path() / ".config/inkscape/extensions/tarquel";
  const fs::path inx = folder / "tarquel_straighten.inx";
  std::string text = readFile(inx);
  const std::string range = "min=\"0\" max=\"100\"";
  ASSERT_NE(text.find(range), std::string::npos);
  text.replace(text.find(range), range.size(), "min=\"0\" max=\"1000\"");
  writeFile(inx, text);
  // The launcher keeps a copy of what the program says on standard error.
  const fs::path said = d.home->path() / "said.txt";
  const fs::path launcher = folder / "tarquel-inkscape";
  const std::string original = readFile(launcher);
  writeFile(launcher, "#!/bin/sh\n\"$(dirname \"$0\")/bin/tarquel\" inkscape \"$@\" 2>\"" + said.string() +
                          "\"\nstatus=$?\ncat \"" + said.string() + "\" >&2\nexit $status\n");
  d.setPreferences("straighten", {{"degree", "150"}});

  const fs::path out = d.home->path() / "failed.svg";
  auto ink = std::async(std::launch::async, [&] {
    return d.runInkscape({"--with-gui", "--batch-process",
                          "--actions=select-by-id:wave;org.tarquel.filter.straighten.noprefs;export-filename:" +
                              out.string() + ";export-plain-svg;export-do",
                          kDrawing.string()});
  });
  // Inkscape waits on its message dialog, which has the focus: closed with Escape once the
  // program has spoken (Return would go to the dialog's text).
  while (ink.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) {
    if (fs::exists(said) && fs::file_size(said) > 0) runProgram(d.xdotool, {"key", "Escape"});
  }
  const ToolRun result = ink.get();
  writeFile(launcher, original);
  writeFile(inx, readFile(kSource / "extensions/inkscape/tarquel_straighten.inx"));

  EXPECT_EQ(readFile(said), "Tarquel Straighten cannot run: straighten: degree (stdg) takes 0 to 100, not 150.\n");
  ASSERT_EQ(result.status, 0) << result.err;
  ASSERT_TRUE(fs::exists(out)) << result.err;
  expectSameAnchors(anchorsById(readFile(out), out.string()), anchorsById(readFile(kDrawing), "drawing"), kIds,
                    "after the failure");
}

// The screen as Xvfb keeps it in its frame buffer file: an XWD image.
struct Screen {
  size_t width = 0;
  size_t height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

// The screen of the file, nullopt while it cannot be read as an XWD image of 32-bit pixels.
std::optional<Screen> readScreen(const fs::path& file) {
  std::string data;
  try {
    data = readFile(file);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const auto field = [&](size_t i) {
    uint32_t v = 0;
    for (size_t b = 0; b < 4; ++b) v = v << 8 | static_cast<uint8_t>(data[4 * i + b]);
    return v;
  };
  if (data.size() < 100 || field(11) != 32) return std::nullopt;
  Screen screen{field(4), field(5), {}};
  const bool lsbFirst = field(7) == 0;
  const uint32_t masks[3] = {field(14), field(15), field(16)};
  const size_t bytesPerLine = field(12), start = size_t{field(0)} + size_t{field(19)} * 12;
  if (masks[0] == 0 || masks[1] == 0 || masks[2] == 0 || data.size() < start + bytesPerLine * screen.height)
    return std::nullopt;
  screen.pixels.reserve(screen.width * screen.height);
  for (size_t y = 0; y < screen.height; ++y) {
    for (size_t x = 0; x < screen.width; ++x) {
      const char* p = data.data() + start + y * bytesPerLine + 4 * x;
      uint32_t v = 0;
      for (size_t b = 0; b < 4; ++b) v |= uint32_t{static_cast<uint8_t>(p[b])} << (lsbFirst ? 8 * b : 24 - 8 * b);
      uint32_t rgb = 0;
      for (const uint32_t mask : masks) rgb = rgb << 8 | ((v & mask) >> std::countr_zero(mask));
      screen.pixels.push_back(rgb);
    }
  }
  return screen;
}

// Where a point of the drawing of nodes.svg (in its user units, millimetres) is on the
// screen, told by the centres of its two marks: (6, 6) and (154, 94).
struct PageOnScreen {
  double left, top, right, bottom;  // the marks' centres
  std::string x(double mm) const { return std::to_string(std::lround(left + (mm - 6) * (right - left) / 148)); }
  std::string y(double mm) const { return std::to_string(std::lround(top + (mm - 6) * (bottom - top) / 88)); }
};

// The page, once both marks are drawn: pixels of their colour, in two clusters side by side.
std::optional<PageOnScreen> findPage(const Screen& screen) {
  constexpr uint32_t kMark = 0x12ab34;
  size_t minX = screen.width, maxX = 0;
  for (size_t i = 0; i < screen.pixels.size(); ++i) {
    if (screen.pixels[i] != kMark) continue;
    minX = std::min(minX, i % screen.width);
    maxX = std::max(maxX, i % screen.width);
  }
  if (minX >= maxX || maxX - minX < 100) return std::nullopt;
  double sum[2][2] = {}, count[2] = {};
  for (size_t i = 0; i < screen.pixels.size(); ++i) {
    if (screen.pixels[i] != kMark) continue;
    const int side = i % screen.width > (minX + maxX) / 2 ? 1 : 0;
    sum[side][0] += static_cast<double>(i % screen.width);
    sum[side][1] += static_cast<double>(i / screen.width);
    ++count[side];
  }
  if (count[0] < 4 || count[1] < 4) return std::nullopt;
  return PageOnScreen{sum[0][0] / count[0], sum[0][1] / count[0], sum[1][0] / count[1], sum[1][1] / count[1]};
}

// In the real Inkscape, a stretch of a path's nodes selected with the node tool's rubber band
// and Simplify run on it, as its Apply does: the curves between the selected nodes are
// simplified as tarquel inkscape does with those nodes, and the rest of the path stays as it was.
TEST(InkscapeNodeTool, SimplifyChangesOnlyTheCurvesBetweenTheSelectedNodes) {
  Desktop& d = desktop();
  if (!d.why.empty()) GTEST_SKIP() << "Inkscape cannot run here: " << d.why;
  const fs::path original = kSource / "tests/inkscape/fixtures/nodes.svg";
  const fs::path drawing = d.home->path() / "nodes.svg";  // Inkscape saves over it
  writeFile(drawing, readFile(original));
  d.setPreferences("simplify", {{"error", "5"}});
  // F10 runs Simplify with the values kept, without its dialog.
  fs::create_directories(d.home->path() / ".config/inkscape/keys");
  writeFile(d.home->path() / ".config/inkscape/keys/default.xml",
            "<?xml version=\"1.0\"?>\n<keys name=\"User Shortcuts\">\n"
            "  <bind gaction=\"app.org.tarquel.filter.simplify.noprefs\" keys=\"F10\"/>\n</keys>\n");
  Background inkscape("/usr/bin/env", {"HOME=" + d.home->path().string(), d.inkscape, "--with-gui",
                                       "--actions=select-by-id:wave", drawing.string()});
  const auto xdotool = [&](const std::vector<std::string>& args) {
    std::vector<std::string> words{"30", d.xdotool};
    words.insert(words.end(), args.begin(), args.end());
    return runProgram("/usr/bin/timeout", words);
  };
  const fs::path screenFile = d.frames.path() / "Xvfb_screen0";
  if (!readScreen(screenFile)) GTEST_SKIP() << "Xvfb keeps no screen of 32-bit pixels in " << screenFile.string();
  const auto page = [&]() -> std::optional<PageOnScreen> {
    const std::optional<Screen> screen = readScreen(screenFile);
    return screen ? findPage(*screen) : std::nullopt;
  };

  // Inkscape may take long to start on a busy machine; once the page shows, its window is
  // given a few seconds to settle before the page is found again.
  std::optional<PageOnScreen> shown;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
       !shown && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shown = page();
  }
  ASSERT_TRUE(shown) << "Inkscape showed no page within two minutes";
  std::this_thread::sleep_for(std::chrono::seconds(3));
  shown = page();
  ASSERT_TRUE(shown) << "the page went away";

  // The node tool; a rubber band from the paper below the wave round its nodes 8 to 20, which
  // lie 5 mm apart at x = 50 to 110 mm.
  const PageOnScreen& at = *shown;
  ASSERT_EQ(xdotool({"mousemove", at.x(80), at.y(85), "key", "n"}).status, 0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(xdotool({"mousemove", at.x(47.5), at.y(75), "mousedown", "1", "sleep", "0.3", "mousemove", at.x(80),
                     at.y(50), "sleep", "0.3", "mousemove", at.x(112.5), at.y(25), "sleep", "0.3", "mouseup", "1"})
                .status,
            0);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_EQ(xdotool({"key", "F10"}).status, 0);

  // Saved once the run has ended: the drawing is saved again until it holds a changed wave.
  const Anchors before = anchorsById(readFile(original), original.string());
  Anchors saved;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
       std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::seconds(2));
    xdotool({"key", "ctrl+s"});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    try {
      saved = anchorsById(readFile(drawing), drawing.string());
    } catch (const std::exception&) {
      continue;  // caught while being written
    }
    if (saved.count("wave") && saved.at("wave").at(0).size() != before.at("wave").at(0).size()) break;
  }
  ASSERT_TRUE(saved.count("wave")) << "Inkscape saved no drawing";

  std::vector<std::string> args{"inkscape", "--filter=simplify", "--error=5", "--id=wave"};
  for (int node = 8; node <= 20; ++node) args.push_back("--selected-nodes=wave:0:" + std::to_string(node));
  args.push_back(original.string());
  const ToolRun run = runTarquel(args);
  ASSERT_EQ(run.status, 0) << run.err;
  expectSameAnchors(saved, anchorsById(run.out, "tarquel inkscape"), {"wave", "mark1", "mark2"},
                    "Simplify on nodes 8 to 20 in Inkscape's node tool");
  // Fewer curves between nodes 8 and 20; the eight curves on each side as they were.
  const std::vector<HostPoint>& was = before.at("wave").at(0);
  const std::vector<HostPoint>& now = saved.at("wave").at(0);
  ASSERT_LT(now.size(), was.size());
  ASSERT_GE(now.size(), 18u);
  const auto same = [](HostPoint a, HostPoint b) { return std::abs(a.x - b.x) < 2e-3 && std::abs(a.y - b.y) < 2e-3; };
  for (size_t k = 0; k <= 8; ++k) {
    EXPECT_TRUE(same(now[k], was[k])) << "anchor " << k;
    EXPECT_TRUE(same(now[now.size() - 1 - k], was[was.size() - 1 - k])) << "anchor " << k << " from the end";
  }
}

}  // namespace
}  // namespace tarquel::cli::testing
