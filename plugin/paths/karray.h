// KArray: the growable array of the path data the filters keep and hand on: path lists,
// selection states, arc-length tables, the anchors read from and written to path objects, a
// dialog's selection. Elements are plain data copied bytewise. Capacity grows 8, 16, 32, ...,
// 8192, 16384, then by 10000 at a time, and halves when a removal finds the array less than a
// third full. Every index is checked. The scratch of one computation (samples, per-curve
// tables inside a filter's walk), the per-path results of a run (selection_order.h), record
// copies and string buffers use std::vector: their elements need not be plain data and their
// growth is nobody's contract.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "plugin/geometry/check.h"

template <typename T>
class KArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are copied bytewise");

 public:
  KArray() = default;
  KArray(const KArray&) = delete;
  KArray& operator=(const KArray&) = delete;
  KArray(KArray&& other) noexcept : items_(other.items_), count_(other.count_), capacity_(other.capacity_) {
    other.items_ = nullptr;
    other.count_ = other.capacity_ = 0;
  }
  KArray& operator=(KArray&& other) noexcept {
    if (this != &other) {
      std::free(items_);
      items_ = other.items_;
      count_ = other.count_;
      capacity_ = other.capacity_;
      other.items_ = nullptr;
      other.count_ = other.capacity_ = 0;
    }
    return *this;
  }
  ~KArray() { std::free(items_); }

  int32_t count() const { return count_; }
  int32_t capacity() const { return capacity_; }
  static constexpr int32_t elementSize() { return sizeof(T); }

  // Copies the element to the end, growing first when full. Taken by value, so an element of
  // this same array stays valid across the growth. Throws std::bad_alloc.
  void append(T element) {
    if (count_ == capacity_) makeRoom(1);
    items_[count_] = element;  // stored field by field, not through a copy on the stack
    ++count_;
  }
  // Adds n elements at the end, growing first as n appends would, and returns the first of
  // them: the caller fills them all in before the array is used again. For a table whose
  // elements are worked out in place. Throws std::bad_alloc.
  T* extend(int32_t n) {
    check(n >= 0 && n <= INT32_MAX - count_);
    makeRoom(n);
    T* first = items_ + count_;
    count_ += n;
    return first;
  }
  // Makes room for at least `capacity` elements in one allocation, for an array whose final
  // size is known: appends up to it never grow the array step by step. Does nothing when the
  // array holds that much already. Throws std::bad_alloc.
  void reserve(int32_t capacity) {
    if (capacity > capacity_) reallocate(capacity);
  }
  // Element i; throws 1010 unless 0 <= i < count.
  T& at(int32_t i) {
    check(i >= 0 && i < count_);
    return items_[i];
  }
  const T& at(int32_t i) const {
    check(i >= 0 && i < count_);
    return items_[i];
  }
  void set(int32_t i, const T& element) { at(i) = element; }
  // Removes element i, moving the later ones down; may shrink first. Throws 1010 unless
  // 0 <= i < count.
  void removeAt(int32_t i) {
    check(i >= 0 && i < count_);
    if (count_ < capacity_ / 3 && capacity_ > 10) {
      const int32_t halved = capacity_ / 2;
      check(count_ < halved);
      reallocate(halved);
    }
    std::memmove(static_cast<void*>(items_ + i), items_ + i + 1, sizeof(T) * (count_ - i - 1));
    --count_;
  }
  // Frees the storage; the array is empty again.
  void release() {
    std::free(items_);
    items_ = nullptr;
    count_ = capacity_ = 0;
  }

  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }

  static constexpr int32_t grownCapacity(int32_t capacity) {
    if (capacity < 8) return 8;
    if (capacity >= 10000) return capacity + 10000;
    return capacity * 2;
  }

 private:
  // Grows step by step, as appends do, until n more elements fit.
  void makeRoom(int32_t n) {
    while (capacity_ - count_ < n) {
      check(capacity_ <= INT32_MAX - 10000);
      reallocate(grownCapacity(capacity_));
    }
  }
  // In place where the allocator can (a large block is moved by remapping its pages, not by
  // copying them); the elements are bytes to it. A failed reallocation leaves the array as
  // it was.
  void reallocate(int32_t newCapacity) {
    T* fresh = static_cast<T*>(std::realloc(static_cast<void*>(items_), sizeof(T) * static_cast<size_t>(newCapacity)));
    if (fresh == nullptr) throw std::bad_alloc();
    items_ = fresh;
    capacity_ = newCapacity;
  }

  T* items_ = nullptr;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
};
