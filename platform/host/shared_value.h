// Shared<T>: a value that every copy shares until one of them is changed: a path's style,
// which most paths of a drawing have in common, and a group's members, which the states that
// undo keeps of the group share with it. Empty, it holds T's default value and allocates
// nothing. Copies may be made, read and dropped on any thread; a copy is changed on one.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace tarquel::host {

template <typename T>
class Shared {
 public:
  Shared() = default;
  // Throws std::bad_alloc.
  explicit Shared(T value) : node_(new Node{std::move(value)}) {}
  Shared(const Shared& other) noexcept : node_(other.node_) {
    if (node_ != nullptr) node_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  Shared(Shared&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  Shared& operator=(Shared other) noexcept {
    std::swap(node_, other.node_);
    return *this;
  }
  ~Shared() {
    if (node_ != nullptr && node_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
  }

  const T& operator*() const { return node_ != nullptr ? node_->value : empty(); }
  const T* operator->() const { return &**this; }

  // The value, to be changed: copied first unless this copy holds it alone. Throws
  // std::bad_alloc.
  T& edit() {
    if (node_ == nullptr || node_->holders.load(std::memory_order_acquire) != 1) *this = Shared(T(**this));
    return node_->value;
  }

  friend bool operator==(const Shared& a, const Shared& b) { return a.node_ == b.node_ || *a == *b; }

 private:
  struct Node {
    T value;
    std::atomic<uint32_t> holders{1};
  };
  static const T& empty() {
    static const T value{};
    return value;
  }

  Node* node_ = nullptr;
};

}  // namespace tarquel::host
