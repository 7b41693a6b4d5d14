// The program's commands as people call them: help, version, usage errors, the filter list
// and the plug-ins folder.
#include <gtest/gtest.h>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";

TEST(CliCommands, EachHasItsHelp) {
  const std::vector<std::vector<std::string>> calls = {
      {"--help"}, {"-h"}, {"filters", "--help"}, {"run", "--help"}, {"play", "-h"}, {"demo", "--help"},
      {"run", "straighten", "missing.svg", "--help"}};
  for (const auto& args : calls) {
    const ToolRun run = runTarquel(args);
    EXPECT_EQ(run.status, 0) << args[0] << run.err;
    EXPECT_TRUE(run.out.starts_with("Usage: tarquel")) << run.out;
    EXPECT_EQ(run.err, "");
  }
  const ToolRun version = runTarquel({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.out.starts_with("tarquel ")) << version.out;
}

TEST(CliCommands, UsageErrorsExitWithTwoAndPointToTheHelp) {
  const struct {
    std::vector<std::string> args;
    const char* message;
    const char* help;
  } cases[] = {
      {{}, "no command", "tarquel --help"},
      {{"frobnicate"}, "unknown command 'frobnicate'", "tarquel --help"},
      {{"--frob"}, "unknown option '--frob'", "tarquel --help"},
      {{"run"}, "missing NAME", "tarquel run --help"},
      {{"run", "straighten"}, "missing IN.svg", "tarquel run --help"},
      {{"run", "straighten", kShapes, "extra"}, "unexpected argument 'extra'", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--frob"}, "unknown option '--frob'", "tarquel run --help"},
      {{"run", "straighten", kShapes, "-o"}, "'-o' needs a value", "tarquel run --help"},
      {{"run", "straighten", kShapes, "-o", "a.svg", "-o", "b.svg"}, "'-o' given twice", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--overwrite=yes"}, "takes no value", "tarquel run --help"},
      {{"run", "twirl", kShapes}, "unknown filter 'twirl'; the filters are: ", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--set", "degree"}, "PARAM=VALUE", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--set", "twist=1"}, "its parameters are: stdg (degree)", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--set", "fltr=5"}, "no parameter 'fltr'", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--set", "degree=half"}, "stdg (degree) is a real, not 'half'", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--set", "degree=nan"}, "is a real, not 'nan'", "tarquel run --help"},
      {{"run", "roughen", kShapes, "--set", "angle-type=1.5"}, "pnat (angle-type) is a long", "tarquel run --help"},
      {{"run", "roughen", kShapes, "--set", "smooth=maybe"}, "pnsm (smooth) is a bool", "tarquel run --help"},
      {{"run", "reverse-path", kShapes, "--set", "degree=1"}, "reverse-path has no parameters", "tarquel run --help"},
      {{"run", "crenellate", kShapes, "--set", "skew-x=1"}, "give its key: crkx or crke", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--select", "arc,,hook"}, "empty id", "tarquel run --help"},
      {{"run", "straighten", kShapes, "-o", kShapes}, "is the input file; give --overwrite", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--record", kShapes}, "is the input file", "tarquel run --help"},
      {{"play"}, "missing ACTIONS.json", "tarquel play --help"},
      {{"play", "fixtures/tidy.json", kShapes, "--set", "degree=1"}, "unknown option '--set'", "tarquel play --help"},
      {{"filters", "straighten"}, "unexpected argument 'straighten'", "tarquel filters --help"},
      {{"demo", "a", "b"}, "unexpected argument 'b'", "tarquel demo --help"},
  };
  for (const auto& c : cases) {
    const ToolRun run = runTarquel(c.args);
    const std::string call = c.args.empty() ? "(nothing)" : c.args[0] + " ...";
    EXPECT_EQ(run.status, 2) << call << '\n' << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << call << '\n' << run.err;
    EXPECT_NE(run.err.find("See '" + std::string(c.help) + "'"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << call;
  }
}

// The text with every run of blanks made one, so that rows read the same whatever the widths
// of the table's columns.
std::string oneBlank(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

TEST(CliCommands, FiltersListsTitlesNamesEventsAndParametersWithDefaults) {
  const ToolRun run = runTarquel({"filters"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string table = oneBlank(run.out);
  for (const char* row : {"\nStraighten... straighten ai_plugin_tarquel_straighten\n stdg degree real 100\n",
                          "\nReverse Path reverse-path ai_plugin_tarquel_reversepath\n (no parameters)\n",
                          "\n pnoa angle-offset real 90\n pncv centre-varies bool false\n",
                          "\n crsy scale-y real 50\n", "\n crmi dont-do-under real 10\n",
                          "\n crkx skew-x* real 0\n", "\n crke skew-x* real 0\n * a name two parameters share"}) {
    EXPECT_NE(table.find(row), std::string::npos) << '"' << row << "\" in\n" << run.out;
  }
}

TEST(CliCommands, PluginsComeFromTheFolderGiven) {
  ScratchFolder empty;
  writeFile(empty / "notes.txt", "not a plug-in");
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"filters", "--plugins", empty.path().string()},
           {"run", "straighten", kShapes, "--plugins=" + empty.path().string()},
           {"demo", (empty / "demo").string(), "--plugins", empty.path().string()}}) {
    const ToolRun run = runTarquel(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.err.find("no plug-in found in " + empty.path().string()), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(empty.files(), std::vector<std::string>{"notes.txt"}) << "the demo wrote nothing";

  const ToolRun missing = runTarquel({"filters", "--plugins", (empty / "none").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find((empty / "none").string()), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace tarquel::cli::testing
