// The host step every filter shares: read each selected path on the host's thread, compute
// the results on the worker pool, and write them in order, failing as a run that read,
// computed and wrote one path after the other would have: the paths before the first that
// failed are written, and its failure is thrown.
#pragma once

#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>
#include <vector>

#include "plugin/paths/path_art.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"
#include "plugin/paths/worker_pool.h"

// A selected path as read for computing: its Beziers and the selection states of its anchors.
struct KSelectedPathInput {
  KPathList path;
  KPathSelectedList selection;
};

// What computing one path gave: its result made ready for writing, or why it failed.
struct KPathOutcome {
  KPathToWrite path;
  std::exception_ptr failure;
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

// For i = 0 … count − 1, read(i) on the calling thread (it may call host suites), then
// compute(input) of each on the pool (it must not call the host), and the results in order. A
// failure is thrown as the one-by-one order read 0, compute 0, read 1, … meets it first:
// reading stops at the first read that throws, and that exception is thrown only when no
// path before it failed to compute.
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

// For i = 0 … count − 1: read(i) on the calling thread (it may call host suites), then
// compute(input) of each on the pool (it must not call the host; it gives the path's new
// KPathList, prepared for writing on the pool too), then write(i, prepared) on the calling
// thread in order (writePrepared and whatever else the filter does to a path it wrote). A
// failure is thrown as the one-by-one order read 0, compute 0, write 0, read 1, … meets it:
// reading stops at the first read that throws, the paths before the first that failed to
// compute or to be prepared are written, and then that failure is thrown; a read failure only
// once every path read before it is written.
template <typename Read, typename Compute, typename Write>
void applyInSelectionOrder(int32_t count, Read read, Compute compute, Write write) {
  std::exception_ptr readFailure;
  std::vector<std::invoke_result_t<Read&, int32_t>> inputs = readInOrder(count, read, readFailure);
  const int32_t n = static_cast<int32_t>(inputs.size());
  std::vector<KPathOutcome> outcomes(inputs.size());
  KWorkerPool::forEach(n, [&](int32_t i) {
    try {
      KPathList result = compute(inputs[i]);
      outcomes[i].path = prepareForWriting(result);
    } catch (...) {
      outcomes[i].failure = std::current_exception();
    }
  });
  for (int32_t i = 0; i < n; ++i) {
    if (outcomes[i].failure) std::rethrow_exception(outcomes[i].failure);
    write(i, outcomes[i].path);
  }
  if (readFailure) std::rethrow_exception(readFailure);
}
