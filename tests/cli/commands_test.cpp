// The program's commands as people call them: help, version, usage errors, the filter list
// and the plug-ins folder.
#include <gtest/gtest.h>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

// The path is relative, so the tests run only where fixtures can be reached from the working
// directory. Some cases below give this same path as the input and again as -o or --record, so the
// program's refusal is also what keeps the fixture from being written over.
constexpr const char* kShapes = "fixtures/shapes.svg";

TEST(CliCommands, EachHasItsHelp) {
  // Help takes precedence over the rest of the call: the last one names an input and a filter
  // before --help and must still end with status 0 and an empty stderr, as the plain calls do.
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
  // The blank at the end parts the program's name from the version, which is not compared, so a
  // new release leaves the test valid.
  EXPECT_TRUE(version.out.starts_with("tarquel ")) << version.out;
}

// Declared ahead because the next test already needs it, while its body stands further down,
// beside the test of the full list.
std::string oneBlank(const std::string& text);

TEST(CliCommands, RunNameHelpShowsTheFiltersParameters) {
  const ToolRun run = runTarquel({"run", "roughen", "--help"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("Usage: tarquel run roughen IN.svg")) << run.out;
  // Each row starts and ends with a line break, so whole lines are compared. The first string
  // spans the heading and the line below it, which makes pnsz the first parameter listed. The
  // single blank after the break is what oneBlank leaves of an indent.
  for (const char* row : {"\n KEY PARAMETER TYPE DEFAULT VALUES\n pnsz size number 100 0 to 200\n",
                          "\n pnat angle-type choice Fixed Tangent (1), Centre (2), Fixed (3)\n"}) {
    EXPECT_NE(oneBlank(run.out).find(row), std::string::npos) << row << " in\n" << run.out;
  }
  // Here --help does not win: the page belongs to a filter, so a name that no filter has stays a
  // usage error with status 2.
  const ToolRun unknown = runTarquel({"run", "twirl", "--help"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("unknown filter 'twirl'"), std::string::npos) << unknown.err;
}

TEST(CliCommands, UsageErrorsExitWithTwoAndPointToTheHelp) {
  const struct {
    std::vector<std::string> args;
    // A fragment of stderr, not the whole of it. Some stop in the middle of a list, as "the
    // filters are: " does, so the entries after that point can change without touching the case.
    const char* message;
    // The page the error points to gets narrower as more of the call is understood: no command
    // gives the program's help, run with the unknown filter twirl gives that of run, and a bad
    // degree for straighten gives that of run straighten.
    const char* help;
  } cases[] = {
      {{}, "no command", "tarquel --help"},
      {{"frobnicate"}, "unknown command 'frobnicate'", "tarquel --help"},
      {{"--frob"}, "unknown option '--frob'", "tarquel --help"},
      {{"--plugins"}, "'--plugins' needs a value", "tarquel --help"},
      {{"--plugins", "somewhere"}, "no command", "tarquel --help"},
      {{"--plugins=a", "filters", "--plugins=b"}, "option '--plugins' given twice", "tarquel filters --help"},
      {{"run"}, "missing NAME", "tarquel run --help"},
      {{"run", "straighten"}, "missing IN.svg", "tarquel run --help"},
      {{"run", "straighten", kShapes, "extra"}, "several inputs need --out-dir DIR", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--frob"}, "unknown option '--frob'", "tarquel run --help"},
      {{"run", "straighten", kShapes, "-o"}, "'-o' needs a value", "tarquel run --help"},
      {{"run", "straighten", kShapes, "-o", "a.svg", "-o", "b.svg"}, "'-o' given twice", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--overwrite=yes"}, "takes no value", "tarquel run --help"},
      {{"run", "twirl", kShapes}, "unknown filter 'twirl'; the filters are: ", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--set", "degree"}, "PARAM=VALUE", "tarquel run --help"},
      {{"run", "straighten", kShapes, "--set", "twist=1"}, "its parameters are: degree (stdg)", "tarquel run straighten --help"},
      {{"run", "straighten", kShapes, "--set", "fltr=5"}, "no parameter 'fltr'", "tarquel run straighten --help"},
      {{"run", "straighten", kShapes, "--set", "degree=half"}, "degree (stdg) is a number (0 to 100), not 'half'",
       "tarquel run straighten --help"},
      {{"run", "straighten", kShapes, "--set", "degree=nan"}, "is a number (0 to 100), not 'nan'", "tarquel run straighten --help"},
      {{"run", "roughen", kShapes, "--set", "angle-type=1.5"},
       "angle-type (pnat) is one of Tangent (1), Centre (2), Fixed (3), not '1.5'", "tarquel run roughen --help"},
      {{"run", "roughen", kShapes, "--set", "smooth=maybe"}, "smooth (pnsm) is yes or no, not 'maybe'", "tarquel run roughen --help"},
      // A value that reads but lies outside what the dialog offers is a usage error too.
      {{"run", "straighten", kShapes, "--set", "degree=150"}, "straighten: degree (stdg) takes 0 to 100, not 150",
       "tarquel run straighten --help"},
      {{"run", "crenellate", kShapes, "--set", "crln=4.5"}, "distance (crln) takes 5 to 500, not 4.5", "tarquel run crenellate --help"},
      {{"run", "crenellate", kShapes, "--set", "crenellate-type=9"}, "crenellate-type (crci) is one of Square (1), Spike (2)",
       "tarquel run crenellate --help"},
      {{"run", "roulette", kShapes, "--set", "repetitions=11"}, "repetitions (rore) is one of 1 (1),", "tarquel run roulette --help"},
      {{"run", "reverse-path", kShapes, "--set", "degree=1"}, "reverse-path has no parameters", "tarquel run reverse-path --help"},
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
    // The first case has no arguments at all, so args[0] may be read only after the check for
    // empty.
    const std::string call = c.args.empty() ? "(nothing)" : c.args[0] + " ...";
    EXPECT_EQ(run.status, 2) << call << '\n' << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << call << '\n' << run.err;
    // The quotes on both sides are part of the search, so the command must match from end to end,
    // with no filter name added or left out.
    EXPECT_NE(run.err.find("See '" + std::string(c.help) + "'"), std::string::npos) << run.err;
    // Errors belong to stderr alone: a caller who redirects stdout to a drawing must not find a
    // message in it.
    EXPECT_EQ(run.out, "") << call;
  }
}

// The text with every run of blanks made one, so that rows read the same whatever the widths
// of the table's columns.
std::string oneBlank(const std::string& text) {
  std::string out;
  for (const char c : text) {
    // A blank is dropped only when the last character kept is a blank too, so the first of each
    // run stays: "stdg   degree" becomes "stdg degree". Line breaks are kept, which leaves the
    // rows apart. The check for empty comes first because back() on an empty string is undefined.
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

// Types, ranges and choices come from the plug-in's dialogs; the end value of the skew, which
// registers the name of the skew itself, is named by its dialog's text "End".
TEST(CliCommands, FiltersListsTitlesNamesEventsAndParametersWithDefaults) {
  const ToolRun run = runTarquel({"filters"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string table = oneBlank(run.out);
  // Searching backwards from position 0 can match only at the very start, so this is a test of the
  // prefix: 0 when the table opens with the headings, npos when anything comes before them.
  EXPECT_EQ(table.rfind("FILTER NAME EVENT\n KEY PARAMETER TYPE DEFAULT VALUES\n", 0), 0u) << "no title twice:\n" << run.out;
  // Where a string holds several lines, they must follow each other in the table: straighten's
  // line directly above stdg, and pnat, pnoa and pncv in that order. Each search starts from the
  // top again, so the order of the strings here does not matter.
  for (const char* row :
       {"\nStraighten... straighten ai_plugin_tarquel_straighten\n stdg degree number 100 0 to 100\n",
        "\nReverse Path reverse-path ai_plugin_tarquel_reversepath\n (no parameters)\n",
        "\n pnat angle-type choice Fixed Tangent (1), Centre (2), Fixed (3)\n pnoa angle-offset number 90 0 to 180\n"
        " pncv centre-varies on/off no yes or no\n",
        "\n pndt detail number 3 0.5 to 50\n", "\n crsy scale-y number 50 -250 to 250\n",
        "\n crmi dont-do-under number 10 0 to 500\n",
        "\n crci crenellate-type choice Spike Square (1), Spike (2), Triangle (3), Semicircle (4), Cissoid (5), Bump (6), "
        "Half cissoid (7)\n",
        "\n crkx skew-x number 0 -2 to 2\n", "\n crke skew-x-end number 0 -2 to 2\n",
        "\n ropx x number 0.7 -1 to 1\n", "\n rore repetitions choice 1 1 (1), 2 (2),"}) {
    EXPECT_NE(table.find(row), std::string::npos) << '"' << row << "\" in\n" << run.out;
  }
}

TEST(CliCommands, PluginsComeFromTheFolderGiven) {
  // The folder is empty of plug-ins but holds one other file, so the error must also come when
  // there is something to pass over.
  ScratchFolder empty;
  writeFile(empty / "notes.txt", "not a plug-in");
  // Both spellings are tried, the value as its own argument and after an equals sign, behind the
  // command and before it. Every call has at least two arguments, which the failure message below
  // relies on.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"filters", "--plugins", empty.path().string()},
           {"run", "straighten", kShapes, "--plugins=" + empty.path().string()},
           {"demo", (empty / "demo").string(), "--plugins", empty.path().string()},
           // Before the command, as the program's help offers them.
           {"--plugins", empty.path().string(), "filters"},
           {"--plugins=" + empty.path().string(), "run", "straighten", kShapes},
           {"--plugins", empty.path().string(), "play", "fixtures/tidy.json", kShapes},
           {"--plugins", empty.path().string(), "dialog", "straighten"},
           {"--plugins", empty.path().string(), "demo", (empty / "demo").string()}}) {
    const ToolRun run = runTarquel(args);
    EXPECT_EQ(run.status, 2) << args[0] << ' ' << args[1];
    EXPECT_NE(run.err.find("no plug-in found in " + empty.path().string()), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // The demo's target lies inside this same folder, so a page or a folder begun before the
  // plug-ins were looked for would show up in the list.
  EXPECT_EQ(empty.files(), std::vector<std::string>{"notes.txt"}) << "the demo wrote nothing";

  // This folder was never made. Only its path is looked for in the message, so the wording is left
  // open.
  const ToolRun missing = runTarquel({"filters", "--plugins", (empty / "none").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find((empty / "none").string()), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace tarquel::cli::testing
