// KWorkBudget: the work one path may still take in a filter run that bounds its work over all
// its paths (samples, placements). The paths of a run are computed side by side, each with a
// budget of the whole run's limit; the host's thread then settles, path after path, what a run
// that computed them one by one would have done (computeWithinRunBudget,
// selection_order.h). The run's pool, shared by the paths computed at once, keeps their work
// together near the limit too.
#pragma once

#include <atomic>
#include <cstdint>

class KWorkBudget {
 public:
  // limit units; with runPool, each unit taken is also drawn from that pool.
  explicit KWorkBudget(int64_t limit, std::atomic<int64_t>* runPool = nullptr)
      : left_(limit), runPool_(runPool) {}

  // Throws kTooMuchWorkCode, taking nothing, unless n units (n may be infinite or not a
  // number) are left.
  void require(double n);
  // Takes n units (truncated), or throws kTooMuchWorkCode, taking nothing, unless they are
  // left in this budget and in the run's pool.
  void take(double n);

  // Gives the units drawn from the run's pool and not taken back to it, for the paths still
  // being computed: for when this path is done.
  void settle();

  int64_t left() const { return left_; }
  // The most this path has asked for: the units it had taken before its largest require or
  // take plus those asked for, granted or not. Not a number after asking for one.
  double peak() const { return peak_; }
  // True when the run's pool ran dry before this budget did: the computation was cut short,
  // and only its peak so far tells anything.
  bool cutShort() const { return cutShort_; }

 private:
  void ask(double n);

  int64_t left_;
  int64_t taken_ = 0;
  double peak_ = 0;
  std::atomic<int64_t>* runPool_;
  int64_t drawn_ = 0;  // units drawn from the run's pool and not yet taken
  bool cutShort_ = false;
};
