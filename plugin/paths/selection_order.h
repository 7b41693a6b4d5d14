// The host step every filter shares: read each selected path on the host's thread, compute
// the results on the worker pool, and write them in order, failing as a run that read,
// computed and wrote one path after the other would have: the paths before the first that
// failed are written, and its failure is thrown. The results of a run that fails are kept for
// the runs after it (run_memo.h).
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "plugin/paths/path_art.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"
#include "plugin/paths/run_memo.h"
#include "plugin/paths/worker_pool.h"

// A selected path as read for computing: its Beziers and the selection states of its anchors.
struct KSelectedPathInput {
  KPathList path;
  KPathSelectedList selection;
};

// The bytes of a selected path as read, for the memo.
inline void appendPathBytes(std::string& bytes, const KSelectedPathInput& path) {
  appendPathBytes(bytes, path.path);
  appendPathBytes(bytes, path.selection);
}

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

// For each path object of arts in order: read(art) on the calling thread (it may call host
// suites), then compute(input) of each on the pool (it must not call the host; it gives the
// path's new KPathList, prepared for writing on the pool too), then write(art, prepared) on
// the calling thread in order (writePrepared and whatever else the filter does to a path it
// wrote). A failure is thrown as the one-by-one order read 0, compute 0, write 0, read 1, …
// meets it: reading stops at the first read that throws, the paths before the first that
// failed to compute or to be prepared are written, and then that failure is thrown; a read
// failure only once every path read before it is written. What the paths of a run that fails
// gave is kept in the plug-in's memo under key, which must hold everything a result depends
// on besides the path as read; a run of that key takes from the memo what it finds there
// instead of computing it (run_memo.h).
template <typename Read, typename Compute, typename Write>
void applyInSelectionOrder(std::span<const HostArt> arts, const KRunKey& key, Read read, Compute compute, Write write) {
  std::exception_ptr readFailure;
  const auto readArt = [&](int32_t i) { return read(arts[size_t(i)]); };
  std::vector<std::invoke_result_t<Read&, HostArt>> inputs =
      readInOrder(static_cast<int32_t>(arts.size()), readArt, readFailure);
  const size_t n = inputs.size();
  KRunMemo& memo = KRunMemo::instance();
  // The bytes of each path as read, made only to ask the memo or to fill it.
  std::vector<std::string> bytes;
  const auto readBytes = [&] {
    if (!bytes.empty() || n == 0) return;
    bytes.resize(n);
    for (size_t i = 0; i < n; ++i) appendPathBytes(bytes[i], inputs[i]);
  };
  std::vector<std::shared_ptr<const KPathOutcome>> found;
  if (memo.holds(key)) {
    readBytes();
    found.resize(n);
    for (size_t i = 0; i < n; ++i) found[i] = memo.find(key, arts[i], bytes[i]);
  }
  std::vector<KPathOutcome> computed(n);
  KWorkerPool::forEach(static_cast<int32_t>(n), [&](int32_t i) {
    if (!found.empty() && found[i]) return;
    try {
      KPathList result = compute(inputs[i]);
      computed[i].path = prepareForWriting(result);
    } catch (...) {
      computed[i].failure = std::current_exception();
    }
  });
  const auto outcome = [&](size_t i) -> const KPathOutcome& {
    return !found.empty() && found[i] ? *found[i] : computed[i];
  };
  // The run failed: every outcome into the memo, for the runs that come after it.
  const auto keep = [&] {
    readBytes();
    for (size_t i = 0; i < n; ++i) {
      const bool known = !found.empty() && found[i];
      memo.keep(key, arts[i], std::move(bytes[i]), known ? found[i] : std::make_shared<const KPathOutcome>(std::move(computed[i])));
    }
  };
  for (size_t i = 0; i < n; ++i) {
    if (outcome(i).failure) {
      const std::exception_ptr failure = outcome(i).failure;
      keep();
      std::rethrow_exception(failure);
    }
    try {
      write(arts[i], outcome(i).path);
    } catch (...) {
      keep();
      throw;
    }
  }
  if (readFailure) {
    keep();
    std::rethrow_exception(readFailure);
  }
  memo.succeeded(key);
}
