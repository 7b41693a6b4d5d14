// Several drawings of a batch filtered at once, each worker a process of its own: the host and
// its plug-ins keep their state in globals (one host per process, the plug-in's suites and
// records in its statics), so one process runs one drawing at a time. The parent hands out
// the drawings as workers get free and hands back what each said, in the batch's order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarquel::cli {

// What filtering one drawing of a batch came to: its exit status and its messages.
struct FileOutcome {
  int status = 0;
  std::string said;
};

// The option that makes run or play a worker: it takes the drawings of its batch by name from
// its standard input and answers each on its standard output.
inline constexpr const char* kBatchWorkerOption = "--batch-worker";

class BatchWorkers {
 public:
  // Starts up to workers processes of this program on command (a command's name and its
  // words, the worker option put after the name) to filter the drawings first to end - 1 of
  // the inputs names, one at a time each, and to tell what each did. A drawing is
  // given to the next worker free; the plug-in's threads are shared out among the workers
  // (TARQUEL_THREADS, unless it is set). Drawings that no worker can take, because none could
  // be started, are filtered by here in this process, the first with a warning unless quiet.
  BatchWorkers(const std::vector<std::string>& command, const std::vector<std::string>& names, size_t first, size_t end,
               int workers, bool quiet, std::function<FileOutcome(size_t)> here);
  // Lets each worker finish the drawing it holds, then ends them.
  ~BatchWorkers();
  BatchWorkers(const BatchWorkers&) = delete;
  BatchWorkers& operator=(const BatchWorkers&) = delete;

  // What filtering drawing i (first <= i < end) did, once it is done; taken in order, once each.
  FileOutcome take(size_t i);

 private:
  void serve(const std::vector<std::string>& words, const std::string& environment);
  // Whether drawings are left to hand out; the next of them, if any.
  bool pending();
  std::optional<size_t> claim();
  void deliver(size_t i, FileOutcome outcome);

  const std::vector<std::string>& names_;
  size_t first_;
  size_t end_;
  bool quiet_;
  std::function<FileOutcome(size_t)> here_;

  std::mutex mutex_;  // guards everything below
  std::condition_variable done_;
  size_t next_;  // the next drawing to hand out
  std::vector<std::optional<FileOutcome>> outcomes_;
  size_t serving_ = 0;           // threads with a worker, or starting one
  std::string whyNone_;          // why the last worker could not be started
  bool toldHere_ = false;        // the drawings done here have been told of
  std::vector<std::thread> threads_;
};

// The worker's part: says it is ready, then for each input named on in writes to out what
// run did with it, until in ends. A failure that run throws (a fault of the host or of a
// plug-in) is that drawing's outcome, status 1, and the worker ends after it, so that the next
// drawing finds a host as it starts. Returns the exit status of the worker.
int serveBatch(const std::function<FileOutcome(const std::string&)>& run, std::istream& in, std::ostream& out);

}  // namespace tarquel::cli
