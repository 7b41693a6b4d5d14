// Work bounds of one path. A filter whose work grows with its settings (samples, placements,
// grid lines) bounds the work of each path on its own: by the most that the largest result a
// path object can hold takes (the filter's limit), and, at settings beyond what the filter's
// dialog offers, by a few times what the path would take at the nearest ones it does offer.
// Every path of a selection is bounded alike, so a run takes at most the sum of its paths'
// bounds: ordinary paths never meet theirs, however many are selected, and a path that asks
// for far more than it could ever give back is refused after little work.
#pragma once

#include <cstdint>

// The work any path may take whatever its settings: well under a millisecond.
inline constexpr int64_t kWorkAlwaysAllowed = int64_t{1} << 14;
// How many times what it would take at the dialog's settings a path may take beyond them.
inline constexpr double kWorkBeyondDialog = 4;

// The work a path may take at settings beyond the dialog's, which would take atDialogSettings
// units at the nearest ones the dialog offers: kWorkBeyondDialog times that, at least
// kWorkAlwaysAllowed and at most limit. Not a number counts as beyond every bound.
int64_t allowanceBeyondDialog(double atDialogSettings, int64_t limit);

// KWorkBudget: the work one path may still take, counted as the work is done.
class KWorkBudget {
 public:
  // limit units.
  explicit KWorkBudget(int64_t limit) : KWorkBudget(limit, limit) {}
  // allowance units, which allow() may raise up to ceiling in all.
  KWorkBudget(int64_t allowance, int64_t ceiling) : left_(allowance), ceiling_(ceiling) {}

  // Throws kTooMuchWorkCode unless n units (n may be infinite or not a number) are left.
  void require(double n) const;
  // Takes n units (truncated), or throws kTooMuchWorkCode, taking nothing, unless they are left.
  void take(double n);
  // Raises what may be taken by n units (truncated; nothing for a number that is not one),
  // never beyond the ceiling.
  void allow(double n);

  int64_t left() const { return left_; }
  int64_t taken() const { return taken_; }

 private:
  int64_t left_;
  int64_t ceiling_;
  int64_t taken_ = 0;
};
