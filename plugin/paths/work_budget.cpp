#include "plugin/paths/work_budget.h"

#include <algorithm>
#include <cmath>

#include "plugin/geometry/check.h"

namespace {
// Units drawn from the run's pool at a time, so that paths computed at once seldom meet on it.
constexpr int64_t kDrawnAtOnce = 4096;
}  // namespace

void KWorkBudget::ask(double n) {
  const double demand = double(taken_) + n;
  if (!std::isnan(peak_) && !(demand <= peak_)) peak_ = demand;  // one that is not a number stays
  if (!(n <= double(left_))) throwCode(kBadParameterCode);
}

void KWorkBudget::require(double n) { ask(n); }

void KWorkBudget::take(double n) {
  ask(n);
  const int64_t units = static_cast<int64_t>(n);
  if (runPool_ != nullptr && units > drawn_) {
    const int64_t draw = std::max(units - drawn_, kDrawnAtOnce);
    if (runPool_->fetch_sub(draw) < draw) {
      cutShort_ = true;
      throwCode(kBadParameterCode);
    }
    drawn_ += draw;
  }
  if (runPool_ != nullptr) drawn_ -= units;
  left_ -= units;
  taken_ += units;
}
