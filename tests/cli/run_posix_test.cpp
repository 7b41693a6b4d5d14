// tarquel run where POSIX says more: a FIFO given to -o or --record is written into as a
// stream and stays a FIFO.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

constexpr const char* kShapes = "fixtures/shapes.svg";

// The bytes written into a FIFO while it is open here: read by a thread from an end opened
// before the writer comes, so that nothing waits for a writer that never opens it.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& fifo)
      : read_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)), hold_(::open(fifo.c_str(), O_WRONLY)) {
    ::fcntl(read_, F_SETFL, 0);
    thread_ = std::thread([this] {
      char buffer[4096];
      for (ssize_t n; (n = ::read(read_, buffer, sizeof buffer)) > 0;) received_.append(buffer, size_t(n));
    });
  }
  ~FifoReader() { ::close(read_); }
  // Everything written, once every writer has closed.
  std::string finish() {
    ::close(hold_);
    thread_.join();
    return received_;
  }

 private:
  int read_;
  int hold_;
  std::thread thread_;
  std::string received_;
};

// -o and --record write into a FIFO as into a stream; it stays a FIFO.
TEST(CliRun, WritesIntoAFifoInsteadOfReplacingIt) {
  ScratchFolder folder;
  const std::string expected = runTarquel({"run", "smooth", kShapes}).out;
  for (const std::string option : {"-o", "--record"}) {
    const std::filesystem::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    FifoReader reader(fifo);
    const ToolRun run = runTarquel({"run", "smooth", kShapes, option, fifo.string()});
    const std::string received = reader.finish();
    EXPECT_EQ(run.status, 0) << option << run.err;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << option;
    if (option == "-o") {
      EXPECT_EQ(received, expected);
    } else {
      EXPECT_NE(received.find("\"event\": \"ai_plugin_tarquel_smooth\""), std::string::npos) << received;
    }
    std::filesystem::remove(fifo);
  }
}

}  // namespace
}  // namespace tarquel::cli::testing
