/*
 * Moves work from left_ to taken_, so that only allow changes their sum, and tests doubles before
 * converting them to integers.
 */
#include "plugin/paths/work_budget.h"

#include <algorithm>
#include <cmath>

#include "plugin/failure/failure.h"

int64_t allowanceBeyondDialog(double atDialogSettings, int64_t limit) {
  const double wanted = kWorkBeyondDialog * atDialogSettings;
  if (std::isnan(wanted)) return std::min(kWorkAlwaysAllowed, limit);
  return std::min(limit, std::max(kWorkAlwaysAllowed, wanted < double(limit) ? static_cast<int64_t>(wanted) : limit));
}

void KWorkBudget::require(double n) const {
  // Negated so that a NaN, which fails every comparison, is refused too.
  if (!(n <= double(left_))) throwCode(kTooMuchWorkCode);
}

void KWorkBudget::take(double n) {
  require(n);
  const int64_t units = static_cast<int64_t>(n);
  left_ -= units;
  taken_ += units;
}

void KWorkBudget::allow(double n) {
  if (!(n > 0)) return;
  // With ceiling 100, 30 taken and 20 left, at most 50 more.
  const int64_t most = ceiling_ - taken_ - left_;
  left_ += n < double(most) ? static_cast<int64_t>(n) : most;
}
