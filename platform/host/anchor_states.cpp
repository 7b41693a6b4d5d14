/*
 * Keeps the states in one of two forms: a single shared value while each_ is null, or an array of
 * count_ values. The list constructor and set allocate the array only once states differ, and set
 * never goes back to the shared form, even if all become equal again. Comparison therefore goes
 * state by state, whatever the forms.
 */
#include "platform/host/anchor_states.h"

#include <algorithm>

namespace tarquel::host {

AnchorStates::AnchorStates(std::initializer_list<int16_t> states) : count_(static_cast<uint32_t>(states.size())) {
  if (states.size() == 0) return;
  all_ = *states.begin();
  if (std::all_of(states.begin(), states.end(), [&](int16_t s) { return s == all_; })) return;
  each_ = std::make_unique<int16_t[]>(states.size());
  std::copy(states.begin(), states.end(), each_.get());
}

AnchorStates::AnchorStates(const AnchorStates& other) : count_(other.count_), all_(other.all_) {
  if (!other.each_) return;
  each_ = std::make_unique<int16_t[]>(count_);
  std::copy_n(other.each_.get(), count_, each_.get());
}

AnchorStates& AnchorStates::operator=(const AnchorStates& other) {
  // The copy is made first and then moved in, so a failed allocation leaves this object as it was.
  if (this != &other) *this = AnchorStates(other);
  return *this;
}

void AnchorStates::set(size_t i, int16_t state) {
  if (!each_) {
    if (state == all_) return;
    each_ = std::make_unique<int16_t[]>(count_);
    std::fill_n(each_.get(), count_, all_);
  }
  each_[i] = state;
}

bool AnchorStates::all(int16_t state) const {
  if (!each_) return count_ == 0 || all_ == state;
  return std::all_of(each_.get(), each_.get() + count_, [&](int16_t s) { return s == state; });
}

bool operator==(const AnchorStates& a, const AnchorStates& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace tarquel::host
