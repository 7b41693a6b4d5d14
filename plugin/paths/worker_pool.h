// KWorkerPool: the plug-in's worker threads, which compute the selected paths' results side by
// side. Made once, on first use, and kept from one filter run to the next; stopped when the
// host unloads or shuts the plug-in down, since no thread may outlive the code it runs. Host
// suites are never called from a worker: the callers read every path before and write every
// result after.
#pragma once

#include <cstdint>
#include <functional>

class KWorkerPool {
 public:
  // Calls task(i) once for each i in [0, count), on the pool's threads and the calling one, and
  // returns when every call has returned. When calls throw, the exception of the lowest index
  // is thrown afterwards. Called from a task, it runs its calls in line.
  static void forEach(int32_t count, const std::function<void(int32_t)>& task);

  // Ends and joins the threads; the next forEach makes them again.
  static void stop();

  // The threads forEach computes on, the calling one included: TARQUEL_THREADS when it holds a
  // number from 1 to 256, else one per hardware thread of the machine (one when unknown).
  static int32_t threadCount();
};
