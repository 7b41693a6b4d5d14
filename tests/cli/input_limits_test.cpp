// Inputs that may come from anything, a program that never stops writing included, are read
// up to a bound, and one over it is refused by its name and the bound.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "apps/common/drawing.h"
#include "apps/common/errors.h"
#include "apps/tarquel/dialogs/dialog_script.h"
#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";
constexpr size_t kMegabyte = size_t{1} << 20;

// What reading throws, or "" when it succeeds.
template <typename Read>
std::string refusal(Read read) {
  try {
    read();
  } catch (const InputError& e) {
    return e.what();
  }
  return {};
}

// A drawing exactly at the bound is read; one byte more is refused, unparsed.
TEST(CliInputLimits, ADrawingFromAStreamIsReadUpToItsBound) {
  std::string drawing = R"(<svg xmlns="http://www.w3.org/2000/svg"><path d="M0,0 L1,1"/></svg>)";
  drawing.resize(kMegabyte, ' ');
  std::istringstream atTheBound(drawing);
  EXPECT_EQ(refusal([&] { Drawing::read(atTheBound, "standard input", kMegabyte); }), "");
  std::istringstream over(drawing + " ");
  EXPECT_EQ(refusal([&] { Drawing::read(over, "standard input", kMegabyte); }),
            "standard input holds more than 1 MB, the most a drawing read from a stream may hold; give it as a file");
  EXPECT_EQ(Drawing::kStreamLimit, 1024 * kMegabyte);
}

TEST(CliInputLimits, ADialogScriptFromStandardInputIsReadUpToItsBound) {
  std::istringstream script(std::string(kDialogScriptLimit + 1, '#'));
  std::streambuf* const standardInput = std::cin.rdbuf(script.rdbuf());
  const std::string refused = refusal([] { loadDialogScript("-"); });
  std::cin.rdbuf(standardInput);
  EXPECT_EQ(refused, "standard input holds more than 8 MB, the most a dialog script may hold");
}

// The files of play, of --record --append (the set it adds to) and of --dialog.
TEST(CliInputLimits, AnActionSetOrDialogScriptOverItsBoundIsRefusedByName) {
  ScratchFolder folder;
  const std::string actions = (folder / "actions.json").string();
  const std::string script = (folder / "script.txt").string();
  writeFile(actions, std::string(8 * kMegabyte + 1, ' '));
  writeFile(script, std::string(8 * kMegabyte + 1, '#'));
  const std::string outputs = (folder / "out.svg").string();
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"play", actions, kShapes}, actions + " holds more than 8 MB, the most an action set may hold"},
      {{"run", "reverse-path", kShapes, "--record", actions, "--append", "-o", outputs},
       actions + " holds more than 8 MB, the most an action set may hold"},
      {{"run", "straighten", kShapes, "--dialog", script, "-o", outputs},
       script + " holds more than 8 MB, the most a dialog script may hold"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTarquel(c.args);
    EXPECT_EQ(run.status, 2) << c.args[0] << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"actions.json", "script.txt"}));
}

}  // namespace
}  // namespace tarquel::cli::testing
