#include "apps/tarquel/jobs/batch_workers.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "apps/common/errors.h"
#include "apps/tarquel/jobs/worker_process.h"

namespace tarquel::cli {

// A worker is given each drawing as "LENGTH\n" and the LENGTH bytes of its input's name. It
// writes "ready\n" once it has started, then for each drawing "done STATUS LENGTH\n" ("last
// ..." when it ends after that drawing) and the LENGTH bytes of the drawing's messages. Each
// worker is given the names rather than their numbers in the batch, so that it need not take
// the whole batch apart again (a cost that grows with the workers times the drawings).

namespace {
// A worker's answers, read as lines and as counted bytes.
class Answers {
 public:
  explicit Answers(WorkerProcess& worker) : worker_(worker) {}

  // The next line, without its end; nullopt when the worker stops first.
  std::optional<std::string> line() {
    for (size_t end = buffer_.find('\n', start_); end == std::string::npos; end = buffer_.find('\n', start_)) {
      if (!more()) return std::nullopt;
    }
    const size_t end = buffer_.find('\n', start_);
    std::string text = buffer_.substr(start_, end - start_);
    start_ = end + 1;
    return text;
  }

  // The next size bytes; nullopt when the worker stops first.
  std::optional<std::string> bytes(size_t size) {
    while (buffer_.size() - start_ < size) {
      if (!more()) return std::nullopt;
    }
    std::string text = buffer_.substr(start_, size);
    start_ += size;
    return text;
  }

 private:
  bool more() {
    buffer_.erase(0, start_);
    start_ = 0;
    char chunk[4096];
    const size_t n = worker_.read(chunk, sizeof chunk);
    buffer_.append(chunk, n);
    return n > 0;
  }

  WorkerProcess& worker_;
  std::string buffer_;
  size_t start_ = 0;
};

// The whole of text as a number.
template <typename Number>
bool readNumber(std::string_view text, Number& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The worker's answer for a drawing, and whether it ends after it; nullopt when it stopped
// before it answered, or answered something else.
std::optional<FileOutcome> answer(Answers& answers, bool& last) {
  const std::optional<std::string> head = answers.line();
  if (!head) return std::nullopt;
  const std::string_view text = *head;
  last = text.starts_with("last ");
  if (!last && !text.starts_with("done ")) return std::nullopt;
  const size_t lengthAt = text.find(' ', 5);
  if (lengthAt == std::string_view::npos) return std::nullopt;
  size_t length = 0;
  FileOutcome outcome;
  if (!readNumber(text.substr(5, lengthAt - 5), outcome.status) || !readNumber(text.substr(lengthAt + 1), length))
    return std::nullopt;
  std::optional<std::string> said = answers.bytes(length);
  if (!said) return std::nullopt;
  outcome.said = std::move(*said);
  return outcome;
}

// The plug-in's threads for each of workers, when the user has not set them: the machine's
// hardware threads shared out, so that a batch of drawings with many paths does not run
// workers times as many threads as the machine has.
std::string threadsEach(int workers) {
  if (std::getenv("TARQUEL_THREADS") != nullptr) return {};
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  return "TARQUEL_THREADS=" + std::to_string(std::max(1u, hardware / static_cast<unsigned>(workers)));
}
}  // namespace

BatchWorkers::BatchWorkers(const std::vector<std::string>& command, const std::vector<std::string>& names, size_t first,
                           size_t end, int workers, bool quiet, std::function<FileOutcome(size_t)> here)
    : names_(names), first_(first), end_(end), quiet_(quiet), here_(std::move(here)), next_(first),
      outcomes_(end - first) {
  std::vector<std::string> words = command;
  words.insert(words.begin() + 1, kBatchWorkerOption);
  const size_t count = std::min(static_cast<size_t>(std::max(workers, 1)), end - first);
  const std::string environment = threadsEach(static_cast<int>(count));
  serving_ = count;
  for (size_t w = 0; w < count; ++w) {
    try {
      threads_.emplace_back([this, words, environment] { serve(words, environment); });
    } catch (const std::system_error& e) {
      const std::lock_guard<std::mutex> lock(mutex_);
      --serving_;
      whyNone_ = e.what();
    }
  }
}

BatchWorkers::~BatchWorkers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    next_ = end_;
  }
  for (std::thread& t : threads_) t.join();
}

void BatchWorkers::serve(const std::vector<std::string>& words, const std::string& environment) {
  const auto stop = [this](const std::string& why) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!why.empty()) whyNone_ = why;
    --serving_;
    done_.notify_all();
  };
  // A fresh worker after one that ended, while drawings are left.
  while (pending()) {
    std::unique_ptr<WorkerProcess> worker;
    try {
      worker = std::make_unique<WorkerProcess>(words, environment);
    } catch (const InputError& e) {
      return stop(e.what());
    }
    Answers answers(*worker);
    if (answers.line() != "ready")
      return stop("a worker process ended " + worker->wait() + " as it started");
    // Each drawing to the next worker free.
    for (bool last = false; !last;) {
      const std::optional<size_t> i = claim();
      if (!i) return stop({});
      std::optional<FileOutcome> outcome;
      const std::string& name = names_[*i];
      if (worker->write(std::to_string(name.size()) + '\n' + name)) outcome = answer(answers, last);
      if (!outcome) {
        outcome = FileOutcome{kExitFailed, "tarquel: " + name + ": the worker process filtering it ended " +
                                               worker->wait() + " before it was done\n"};
        last = true;
      }
      deliver(*i, std::move(*outcome));
    }
  }
  stop({});
}

bool BatchWorkers::pending() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return next_ < end_;
}

std::optional<size_t> BatchWorkers::claim() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (next_ >= end_) return std::nullopt;
  return next_++;
}

void BatchWorkers::deliver(size_t i, FileOutcome outcome) {
  const std::lock_guard<std::mutex> lock(mutex_);
  outcomes_[i - first_] = std::move(outcome);
  done_.notify_all();
}

FileOutcome BatchWorkers::take(size_t i) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!outcomes_[i - first_]) {
    if (serving_ > 0 || next_ >= end_) {
      done_.wait(lock);
      continue;
    }
    // No worker is left, and every drawing before this one is done: the rest are done here.
    const size_t here = next_++;
    std::string warning;
    if (!toldHere_ && !quiet_) {
      warning = "tarquel: warning: " + whyNone_ + "; the drawings left are filtered one at a time\n";
    }
    toldHere_ = true;
    lock.unlock();
    FileOutcome outcome = here_(here);
    outcome.said.insert(0, warning);
    lock.lock();
    outcomes_[here - first_] = std::move(outcome);
  }
  FileOutcome outcome = std::move(*outcomes_[i - first_]);
  outcomes_[i - first_].reset();
  return outcome;
}

int serveBatch(const std::function<FileOutcome(const std::string&)>& run, std::istream& in, std::ostream& out) {
  out << "ready\n" << std::flush;
  std::string line;
  while (std::getline(in, line)) {
    size_t length = 0;
    std::string input;
    if (readNumber(std::string_view(line), length)) {
      input.resize(length);
      in.read(input.data(), static_cast<std::streamsize>(length));
    }
    if (!in || input.empty())
      throw InputError(std::string(kBatchWorkerOption) + ": not a drawing's name: '" + line + "'");
    FileOutcome outcome;
    bool last = false;
    try {
      outcome = run(input);
    } catch (const std::exception& e) {
      outcome = {kExitFailed, "tarquel: " + std::string(e.what()) + '\n'};
      last = true;
    }
    out << (last ? "last " : "done ") << outcome.status << ' ' << outcome.said.size() << '\n'
        << outcome.said << std::flush;
    if (!out) return kExitError;
    if (last) return kExitFailed;
  }
  return kExitDone;
}

}  // namespace tarquel::cli
