// The host step every filter shares: read each selected path on the host's thread, compute the
// results on the worker pool, and fail exactly as a run that read and computed one path after
// the other would have.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

#include "plugin/geometry/check.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"
#include "plugin/paths/work_budget.h"
#include "plugin/paths/worker_pool.h"

// A selected path as read for computing: its Beziers and the selection states of its anchors.
struct KSelectedPathInput {
  KPathList path;
  KPathSelectedList selection;
};

// read(0), read(1), … on the calling thread until one throws; its exception into failure.
template <typename Read>
auto readInOrder(int32_t count, Read& read, std::exception_ptr& failure) {
  std::vector<std::invoke_result_t<Read&, int32_t>> inputs;
  inputs.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    try {
      inputs.push_back(read(i));
    } catch (...) {
      failure = std::current_exception();
      break;
    }
  }
  return inputs;
}

// For i = 0 … count − 1, read(i) on the calling thread (it may call host suites and check a
// run's bounds), then compute(input) of each on the pool (it must not call the host), and the
// results in order. A failure is thrown as the one-by-one order read 0, compute 0, read 1, …
// meets it first: reading stops at the first read that throws, and that exception is thrown
// only when no path before it failed to compute.
template <typename Read, typename Compute>
auto computeInSelectionOrder(int32_t count, Read read, Compute compute) {
  using Input = std::invoke_result_t<Read&, int32_t>;
  using Result = std::invoke_result_t<Compute&, const Input&>;
  std::exception_ptr readFailure;
  std::vector<Input> inputs = readInOrder(count, read, readFailure);
  std::vector<Result> results(inputs.size());
  KWorkerPool::forEach(static_cast<int32_t>(inputs.size()), [&](int32_t i) { results[i] = compute(inputs[i]); });
  if (readFailure) std::rethrow_exception(readFailure);
  return results;
}

// As computeInSelectionOrder for a run whose paths share one budget of `limit` units of work,
// taken in selection order: compute(input, budget) takes its work from a KWorkBudget. Each path
// is computed with a budget of the whole limit; then, path after path, what is left of the
// limit settles what the one-by-one run would have done: a path that asked for more than is
// left fails with kTooMuchWorkCode, any other ends as it did, its work taken from what is
// left. A path cut short by the run's pool (the paths computed at once took the limit between
// them) is computed again on this thread with exactly what is left. Either way the outcome is
// that of the one-by-one run, and the work of all paths together stays within a few times the
// limit.
template <typename Read, typename Compute>
auto computeWithinRunBudget(int32_t count, int64_t limit, Read read, Compute compute) {
  using Input = std::invoke_result_t<Read&, int32_t>;
  using Result = std::invoke_result_t<Compute&, const Input&, KWorkBudget&>;
  struct Outcome {
    Result result{};
    std::exception_ptr failure;
    KWorkBudget budget{0};
  };
  std::exception_ptr readFailure;
  std::vector<Input> inputs = readInOrder(count, read, readFailure);
  std::atomic<int64_t> runPool{limit};
  std::vector<Outcome> outcomes(inputs.size());
  KWorkerPool::forEach(static_cast<int32_t>(inputs.size()), [&](int32_t i) {
    Outcome& o = outcomes[i];
    o.budget = KWorkBudget(limit, &runPool);
    try {
      o.result = compute(inputs[i], o.budget);
    } catch (...) {
      o.failure = std::current_exception();
    }
    o.budget.settle();
  });
  std::vector<Result> results;
  results.reserve(inputs.size());
  int64_t left = limit;
  for (size_t i = 0; i < inputs.size(); ++i) {
    Outcome& o = outcomes[i];
    if (!(o.budget.peak() <= double(left))) throwCode(kTooMuchWorkCode);
    if (o.budget.cutShort()) {
      KWorkBudget exact(left);
      results.push_back(compute(inputs[i], exact));
      left = exact.left();
      continue;
    }
    if (o.failure) std::rethrow_exception(o.failure);
    left -= limit - o.budget.left();
    results.push_back(std::move(o.result));
  }
  if (readFailure) std::rethrow_exception(readFailure);
  return results;
}
