// tarquel studio started as a user starts it: it serves the drawing, says on its terminal
// what reading the drawing passed over, and quits on Ctrl-C, on drawings whose names POSIX
// allows but which are not UTF-8 too.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

// Starts the studio on file, waits for the address it prints (or its end), sends it SIGINT
// and gives back what it printed and how it ended.
ToolRun startAndInterrupt(const std::filesystem::path& file) {
  const char* script =
      "out=$(mktemp) || exit 99\n"
      "\"$0\" studio \"$1\" > \"$out\" 2>&1 & pid=$!\n"
      "i=0; while [ $i -lt 600 ] && ! grep -q 'token=' \"$out\" && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i+1)); done\n"
      "kill -INT $pid 2>/dev/null; wait $pid; status=$?\n"
      "cat \"$out\"; rm -f \"$out\"; exit $status\n";
  return runProgram("/bin/sh", {"-c", script, TARQUEL_PROGRAM, file.string()});
}

TEST(CliStudio, ServesADrawingWhoseNameIsNotUtf8) {
  ScratchFolder folder;
  const std::filesystem::path drawing = folder / "d\xe9mo.svg";
  writeFile(drawing, R"(<svg xmlns="http://www.w3.org/2000/svg"><path id="p" d="M0 0L10 10"/></svg>)");
  const ToolRun run = startAndInterrupt(drawing);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("http://127.0.0.1:"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("invalid UTF-8"), std::string::npos) << run.out;
}

TEST(CliStudio, SaysOnceWhatReadingTheDrawingPassedOver) {
  ScratchFolder folder;
  const std::filesystem::path drawing = folder / "camera.svg";
  writeFile(drawing, R"(<svg xmlns="http://www.w3.org/2000/svg" width="100%" height="" viewBox="0 0 20 20">)"
                     R"(<path id="p" d="M0 0L10 10"/></svg>)");
  const ToolRun run = startAndInterrupt(drawing);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string warning = "tarquel: warning: " + drawing.string() +
                              ": height \"\" is not a length; read as absent, so 1 user unit = 1 px\n";
  const size_t at = run.out.find(warning);
  EXPECT_NE(at, std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(warning, at + 1), std::string::npos) << run.out;
}

// --open hands the page's address to xdg-open as its one argument, and the browser it starts
// takes signals as any program does (none blocked).
TEST(CliStudio, OpensThePageThroughXdgOpen) {
  ScratchFolder folder;
  const std::filesystem::path drawing = folder / "camera.svg";
  writeFile(drawing, R"(<svg xmlns="http://www.w3.org/2000/svg"><path id="p" d="M0 0L10 10"/></svg>)");
  std::filesystem::create_directory(folder / "bin");
  // Perl (Debian's perl-base), since a shell would unblock the signals itself.
  writeFile(folder / "bin" / "xdg-open",
            "#!/usr/bin/perl\n"
            "open(my $s, '<', '/proc/self/status'); my ($blocked) = grep { /^SigBlk/ } <$s>;\n"
            "open(my $o, '>', \"$0.tmp\"); print $o scalar(@ARGV), \"\\n\", map(\"$_\\n\", @ARGV), $blocked; close $o;\n"
            "rename(\"$0.tmp\", \"$0.called\");\n");
  std::filesystem::permissions(folder / "bin" / "xdg-open", std::filesystem::perms::owner_all);
  const char* script =
      "out=$(mktemp) || exit 99\n"
      "PATH=\"$2:$PATH\" \"$0\" studio \"$1\" --open > \"$out\" 2>&1 & pid=$!\n"
      "i=0; while [ $i -lt 600 ] && [ ! -f \"$2/xdg-open.called\" ] && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i+1)); done\n"
      "kill -INT $pid 2>/dev/null; wait $pid; status=$?\n"
      "cat \"$out\"; rm -f \"$out\"; exit $status\n";
  const ToolRun run = runProgram("/bin/sh", {"-c", script, TARQUEL_PROGRAM, drawing.string(), (folder / "bin").string()});
  EXPECT_EQ(run.status, 0) << run.out;
  const size_t at = run.out.find("http://127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string url = run.out.substr(at, run.out.find('\n', at) - at);
  EXPECT_EQ(readFile(folder / "bin" / "xdg-open.called"), "1\n" + url + "\nSigBlk:\t0000000000000000\n");
}

}  // namespace
}  // namespace tarquel::cli::testing
