#include "plugin/paths/work_budget.h"

#include <algorithm>
#include <cmath>

#include "plugin/geometry/check.h"

namespace {
// Units drawn from the run's pool at a time, so that paths computed at once seldom meet on it.
constexpr int64_t kDrawnAtOnce = 1024;
}  // namespace

void KWorkBudget::ask(double n) {
  const double demand = double(taken_) + n;
  if (!std::isnan(peak_) && !(demand <= peak_)) peak_ = demand;  // one that is not a number stays
  if (!(n <= double(left_))) throwCode(kTooMuchWorkCode);
}

void KWorkBudget::require(double n) { ask(n); }

void KWorkBudget::take(double n) {
  ask(n);
  const int64_t units = static_cast<int64_t>(n);
  if (runPool_ != nullptr && units > drawn_) {
    // What is missing, and up to kDrawnAtOnce more while the pool has them.
    const int64_t needed = units - drawn_;
    int64_t available = runPool_->load();
    int64_t draw = 0;
    do {
      if (available < needed) {
        cutShort_ = true;
        throwCode(kTooMuchWorkCode);
      }
      draw = std::min(available, std::max(needed, kDrawnAtOnce));
    } while (!runPool_->compare_exchange_weak(available, available - draw));
    drawn_ += draw;
  }
  if (runPool_ != nullptr) drawn_ -= units;
  left_ -= units;
  taken_ += units;
}

void KWorkBudget::settle() {
  if (runPool_ != nullptr && drawn_ > 0) runPool_->fetch_add(drawn_);
  drawn_ = 0;
}
