// tarquel out of memory: a drawing too large for the memory the process may have is refused in
// words, with the drawing and its size, exit status 2 and nothing written. The memory is
// bounded by the shell's ulimit -v (RLIMIT_AS) for the child alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

// Far more than tarquel needs for a small drawing, far less than reading 14 MB of small paths
// takes.
constexpr int kLimitKilobytes = 80'000;

// tarquel with args, its address space bounded by the limit.
ToolRun runTarquelWithin(int kilobytes, const std::vector<std::string>& args) {
  std::vector<std::string> shell{"-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"",
                                 TARQUEL_PROGRAM};
  shell.insert(shell.end(), args.begin(), args.end());
  return runProgram("/bin/sh", shell);
}

// Half a million closed squares: 14 MB.
std::string manySmallPaths() {
  std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n";
  for (int i = 0; i < 500'000; ++i)
    text += "<path d=\"M" + std::to_string(i % 990) + "," + std::to_string(i / 990 % 990) + "h5v5h-5z\"/>\n";
  return text + "</svg>\n";
}

TEST(CliMemory, ADrawingTooLargeForTheMemoryLeftIsRefusedInWordsAndNothingIsWritten) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit";
#endif
  const ScratchFolder folder;
  const ToolRun small = runTarquelWithin(kLimitKilobytes, {"run", "reverse-path", "fixtures/shapes.svg",
                                                           "-o", (folder / "small.svg").string()});
  ASSERT_EQ(small.status, 0) << "the limit leaves too little for a small drawing: " << small.err;

  const std::string text = manySmallPaths();
  writeFile(folder / "large.svg", text);
  const ToolRun large = runTarquelWithin(kLimitKilobytes, {"run", "reverse-path", (folder / "large.svg").string(),
                                                           "-o", (folder / "out.svg").string()});
  EXPECT_EQ(large.status, 2) << large.err;
  char size[16];
  std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(text.size()) / 1e6);
  EXPECT_EQ(large.err, "tarquel: not enough memory to read " + (folder / "large.svg").string() + " (" + size + ")\n");
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"large.svg", "small.svg"})) << "nothing else written";
}

}  // namespace
}  // namespace tarquel::cli::testing
