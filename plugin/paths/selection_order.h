// The host step every filter shares: read the selected paths on the host's thread, compute
// their results on the worker pool, and write them in order, failing as a run that read,
// computed and wrote one path after the other would have: the paths before the first that
// failed are written, and its failure is thrown. The paths go a block at a time (read, computed,
// written, let go of), so that a large selection is never held whole. The results of the block
// where a run failed are kept for the runs after it (run_memo.h).
#pragma once

#include <cstddef>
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

// How much of a selection is read and computed at a time: enough paths to keep the pool busy,
// few enough that their inputs and results stay small beside the document. A block ends once
// it holds kBlockPaths paths or kBlockCurves curves.
inline constexpr size_t kBlockPaths = 16384;
inline constexpr size_t kBlockCurves = size_t{1} << 18;

// The curves of an input, which fill a block; other inputs fill it by their count alone.
inline size_t blockCurves(const KPathList& path) { return size_t(path.count()); }
inline size_t blockCurves(const KSelectedPathInput& path) { return size_t(path.path.count()); }
template <typename Input>
size_t blockCurves(const Input&) {
  return 0;
}

// The next block: read(from), read(from + 1), … on the calling thread into block (emptied
// first) until it is full or count is reached, or until a read throws (its exception into
// failure). Returns the index after the last path read.
template <typename Read, typename Input>
int32_t readBlock(int32_t from, int32_t count, Read& read, std::vector<Input>& block, std::exception_ptr& failure) {
  block.clear();
  size_t curves = 0;
  int32_t i = from;
  for (; i < count && block.size() < kBlockPaths && curves < kBlockCurves; ++i) {
    try {
      block.push_back(read(i));
    } catch (...) {
      failure = std::current_exception();
      break;
    }
    curves += blockCurves(block.back());
  }
  return i;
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
  std::vector<Result> results;
  std::vector<Input> block;
  std::exception_ptr readFailure;
  for (int32_t next = 0; next < count && !readFailure;) {
    const size_t first = size_t(next);
    next = readBlock(next, count, read, block, readFailure);
    results.resize(first + block.size());
    KWorkerPool::forEach(static_cast<int32_t>(block.size()),
                         [&](int32_t i) { results[first + size_t(i)] = compute(block[size_t(i)]); });
  }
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
// failure only once every path read before it is written. What the paths of the block where a
// run failed gave is kept in the plug-in's memo under key, which must hold everything a result
// depends on besides the path as read; a run of that key takes from the memo what it finds
// there instead of computing it (run_memo.h).
template <typename Read, typename Compute, typename Write>
void applyInSelectionOrder(std::span<const HostArt> arts, const KRunKey& key, Read read, Compute compute, Write write) {
  const int32_t count = static_cast<int32_t>(arts.size());
  const auto readArt = [&](int32_t i) { return read(arts[size_t(i)]); };
  KRunMemo& memo = KRunMemo::instance();
  std::vector<std::invoke_result_t<Read&, HostArt>> inputs;
  std::vector<std::string> bytes;  // of each path as read, made only to ask the memo or to fill it
  std::vector<std::shared_ptr<const KPathOutcome>> found;
  std::vector<KPathOutcome> computed;
  std::exception_ptr readFailure;
  for (int32_t next = 0; next < count && !readFailure;) {
    const std::span<const HostArt> block = arts.subspan(size_t(next));
    next = readBlock(next, count, readArt, inputs, readFailure);
    const size_t n = inputs.size();
    bytes.clear();
    const auto readBytes = [&] {
      if (!bytes.empty() || n == 0) return;
      bytes.resize(n);
      for (size_t i = 0; i < n; ++i) appendPathBytes(bytes[i], inputs[i]);
    };
    found.clear();
    if (memo.holds(key)) {
      readBytes();
      found.resize(n);
      for (size_t i = 0; i < n; ++i) found[i] = memo.find(key, block[i], bytes[i]);
    }
    computed.clear();
    computed.resize(n);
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
    // The run failed: every outcome of the block into the memo, for the runs that come after it.
    const auto keep = [&] {
      readBytes();
      for (size_t i = 0; i < n; ++i) {
        const bool known = !found.empty() && found[i];
        memo.keep(key, block[i], std::move(bytes[i]),
                  known ? found[i] : std::make_shared<const KPathOutcome>(std::move(computed[i])));
      }
    };
    for (size_t i = 0; i < n; ++i) {
      if (outcome(i).failure) {
        const std::exception_ptr failure = outcome(i).failure;
        keep();
        std::rethrow_exception(failure);
      }
      try {
        write(block[i], outcome(i).path);
      } catch (...) {
        keep();
        throw;
      }
    }
    if (readFailure) {
      keep();
      std::rethrow_exception(readFailure);
    }
  }
  memo.succeeded(key);
}
