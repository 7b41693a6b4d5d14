// AnchorStates: the selection state of each anchor of a path (kSegmentUnselected ..
// kSegmentHandlesSelected). A path is mostly selected or not as a whole, so one state stands
// for every anchor until one of them is given another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace tarquel::host {

class AnchorStates {
 public:
  AnchorStates() = default;
  // count anchors, all in state.
  AnchorStates(size_t count, int16_t state) : count_(static_cast<uint32_t>(count)), all_(state) {}
  AnchorStates(std::initializer_list<int16_t> states);
  AnchorStates(const AnchorStates& other);
  AnchorStates& operator=(const AnchorStates& other);
  AnchorStates(AnchorStates&&) noexcept = default;
  AnchorStates& operator=(AnchorStates&&) noexcept = default;

  size_t size() const { return count_; }
  // The state of anchor i < size().
  int16_t operator[](size_t i) const { return each_ ? each_[i] : all_; }
  // Gives anchor i < size() the state. Throws std::bad_alloc.
  void set(size_t i, int16_t state);
  // Whether every anchor is in that state (true for none).
  bool all(int16_t state) const;

  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = int16_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int16_t;
    Iterator() = default;
    Iterator(const AnchorStates* states, size_t at) : states_(states), at_(at) {}
    int16_t operator*() const { return (*states_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++at_;
      return was;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

   private:
    const AnchorStates* states_ = nullptr;
    size_t at_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count_}; }

  // As many anchors, each in the same state.
  friend bool operator==(const AnchorStates& a, const AnchorStates& b);

 private:
  std::unique_ptr<int16_t[]> each_;  // null while every anchor is in all_
  uint32_t count_ = 0;
  int16_t all_ = 0;
};

}  // namespace tarquel::host
