/*
 * Checks that KWorkerPool::forEach calls its function once per index, throws one predictable
 * exception when several calls fail, and accepts a call from inside a task. Calls are counted in
 * atomics, since tasks may run on several threads at once. The last test covers how
 * TARQUEL_THREADS sets the thread count.
 */
#include "plugin/paths/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

void setThreads(const char* value) {
#ifdef _WIN32
  _putenv_s("TARQUEL_THREADS", value);
#else
  setenv("TARQUEL_THREADS", value, 1);
#endif
}

TEST(KWorkerPool, CallsEveryIndexOnceAndIsReusedAfterStopping) {
  // Round 1 uses the pool as round 0 left it; round 2 follows stop(), so the pool has to start
  // again.
  for (int round = 0; round < 3; ++round) {
    std::vector<std::atomic<int>> calls(1000);
    KWorkerPool::forEach(1000, [&](int32_t i) { ++calls[i]; });
    for (size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i].load(), 1) << "index " << i << ", round " << round;
    if (round == 1) KWorkerPool::stop();
  }
  KWorkerPool::stop();
  KWorkerPool::stop();  // stopping a stopped pool does nothing
}

TEST(KWorkerPool, ThrowsTheExceptionOfTheLowestIndexAfterEveryCallReturned) {
  std::atomic<int> calls{0};
  try {
    KWorkerPool::forEach(500, [&](int32_t i) {
      ++calls;
      // Indices 37, 137, 237, 337 and 437 throw, in no fixed order across threads.
      if (i % 100 == 37) throw std::runtime_error(std::to_string(i));
    });
    FAIL() << "nothing thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "37");
  }
  EXPECT_EQ(calls.load(), 500);
}

TEST(KWorkerPool, ATaskThatRunsAJobRunsItInLine) {
  std::vector<std::atomic<int>> calls(64 * 8);
  KWorkerPool::forEach(64, [&](int32_t i) { KWorkerPool::forEach(8, [&](int32_t j) { ++calls[i * 8 + j]; }); });
  for (size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i].load(), 1) << "index " << i;
}

TEST(KWorkerPool, ComputesOnOneThreadPerHardwareThreadOrAsToldByTheEnvironment) {
  // hardware_concurrency() may return 0 when the count is unknown; one thread is expected then.
  const unsigned hardware = std::thread::hardware_concurrency();
  setThreads("3");
  EXPECT_EQ(KWorkerPool::threadCount(), 3);
  for (const char* ignored : {"0", "300", "four", "2x", ""}) {
    setThreads(ignored);
    EXPECT_EQ(KWorkerPool::threadCount(), hardware == 0 ? 1 : static_cast<int32_t>(hardware)) << '"' << ignored << '"';
  }
  setThreads("");
}

}  // namespace
