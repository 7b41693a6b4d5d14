#include "plugin/paths/worker_pool.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kMostThreads = 256;


// One job at a time: the task, how many calls it takes, the next call to hand out, and the
// exception of the lowest index that threw.
class Pool {
 public:
  ~Pool() { stop(); }

  void forEach(int32_t count, const std::function<void(int32_t)>& task) {
    if (count <= 0) return;
    // A task that calls forEach again runs that job in line instead of waiting for itself.
    if (count == 1 || inJob()) {
      runInLine(count, task);
      return;
    }
    const std::lock_guard<std::mutex> oneJob(jobMutex_);
    std::unique_lock<std::mutex> lock(mutex_);
    start();
    if (threads_.empty()) {
      lock.unlock();
      runInLine(count, task);
      return;
    }
    task_ = &task;
    count_ = count;
    next_.store(0);
    failedAt_ = count;
    failure_ = nullptr;
    ++generation_;
    lock.unlock();
    jobThread_ = std::this_thread::get_id();
    wake_.notify_all();
    work(task, count);
    jobThread_ = std::thread::id();

    // Every call is handed out: wait for those still running. A thread that wakes later finds
    // no job, so one the system has not run yet holds nothing up.
    lock.lock();
    done_.wait(lock, [this] { return joined_ == 0; });
    task_ = nullptr;
    const std::exception_ptr failure = failure_;
    failure_ = nullptr;
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
  }

  void stop() {
    std::vector<std::thread> ending;
    {
      const std::lock_guard<std::mutex> oneJob(jobMutex_);
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      ending.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& t : ending) t.join();
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }

 private:
  // Whether this thread is one of the pool's or the one whose job runs. (Not a thread_local
  // flag: the plug-in's code is unloaded while the host's threads live on, and their storage
  // of an unloaded module must not be left behind.)
  bool inJob() {
    const std::thread::id self = std::this_thread::get_id();
    if (jobThread_.load() == self) return true;
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const std::thread& t : threads_) {
      if (t.get_id() == self) return true;
    }
    return false;
  }

  // Makes the threads when there are none; with fewer when the system refuses more.
  void start() {
    if (!threads_.empty()) return;
    const int32_t wanted = KWorkerPool::threadCount() - 1;
    for (int32_t i = 0; i < wanted; ++i) {
      try {
        threads_.emplace_back([this, seen = generation_] { serve(seen); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  void serve(uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      if (task_ == nullptr) continue;  // that job is over
      ++joined_;
      const std::function<void(int32_t)>& task = *task_;
      const int32_t count = count_;
      lock.unlock();
      work(task, count);
      lock.lock();
      if (--joined_ == 0) done_.notify_one();
    }
  }

  // Takes calls until none is left; keeps the exception of the lowest index.
  void work(const std::function<void(int32_t)>& task, int32_t count) {
    for (int32_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
      try {
        task(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureMutex_);
        if (i < failedAt_) {
          failedAt_ = i;
          failure_ = std::current_exception();
        }
      }
    }
  }

  static void runInLine(int32_t count, const std::function<void(int32_t)>& task) {
    std::exception_ptr failure;
    for (int32_t i = 0; i < count; ++i) {
      try {
        task(i);
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
  }

  std::mutex jobMutex_;  // held by the thread whose job runs, and by stop
  std::mutex mutex_;     // guards everything below but next_ and the failure
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  std::atomic<std::thread::id> jobThread_{};  // the thread whose job runs, while it runs
  const std::function<void(int32_t)>* task_ = nullptr;
  int32_t count_ = 0;
  std::atomic<int32_t> next_{0};
  int32_t joined_ = 0;  // threads working on the job
  uint64_t generation_ = 0;
  bool stopping_ = false;
  std::mutex failureMutex_;
  int32_t failedAt_ = 0;
  std::exception_ptr failure_;
};

Pool& pool() {
  static Pool p;
  return p;
}

}  // namespace

void KWorkerPool::forEach(int32_t count, const std::function<void(int32_t)>& task) { pool().forEach(count, task); }

void KWorkerPool::stop() { pool().stop(); }

int32_t KWorkerPool::threadCount() {
  if (const char* set = std::getenv("TARQUEL_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(set, &end, 10);
    if (end != set && *end == '\0' && n >= 1 && n <= kMostThreads) return static_cast<int32_t>(n);
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  if (hardware == 0) return 1;
  return hardware > unsigned(kMostThreads) ? kMostThreads : static_cast<int32_t>(hardware);
}
