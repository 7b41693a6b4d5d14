// SegmentArray: the anchor records of one subpath, which never change once made, so that every
// copy shares them: a file's shape, the document's path read from it, and the states that the
// document's undo keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "platform/sdk/types.h"

namespace tarquel::svg {

class SegmentArray {
 public:
  SegmentArray() = default;
  // A copy of the records, in a block of its own (implicit, as for a vector). Throws
  // std::bad_alloc.
  SegmentArray(std::span<const HostPathSegment> segments);
  SegmentArray(const std::vector<HostPathSegment>& segments) : SegmentArray(std::span(segments)) {}
  SegmentArray(std::initializer_list<HostPathSegment> segments)
      : SegmentArray(std::span(segments.begin(), segments.size())) {}
  // Copies share the records.
  SegmentArray(const SegmentArray& other) noexcept;
  SegmentArray(SegmentArray&& other) noexcept
      : block_(std::exchange(other.block_, nullptr)), first_(other.first_), size_(std::exchange(other.size_, 0)) {}
  SegmentArray& operator=(SegmentArray other) noexcept {
    std::swap(block_, other.block_);
    std::swap(first_, other.first_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~SegmentArray();

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const HostPathSegment* data() const;
  const HostPathSegment* begin() const { return data(); }
  const HostPathSegment* end() const { return data() + size_; }
  const HostPathSegment& operator[](size_t i) const { return data()[i]; }
  const HostPathSegment& front() const { return data()[0]; }
  const HostPathSegment& back() const { return data()[size_ - 1]; }
  // The records, for whatever reads a span of them.
  operator std::span<const HostPathSegment>() const { return {begin(), size_}; }

  // The first count records, then zeroed ones up to count, in a block of its own. Throws
  // std::bad_alloc.
  SegmentArray resized(size_t count) const;
  // The records from first on replaced by those given (first + with.size() <= size()). They
  // are written in place when no other array shares the block, else into a copy of the
  // array first. Throws std::bad_alloc.
  void replace(size_t first, std::span<const HostPathSegment> with);

  // Every field of every record the same number (the corner flag included).
  friend bool operator==(const SegmentArray& a, const SegmentArray& b);

 private:
  friend class SegmentPool;
  // The records with a count of the arrays (and the pool) that hold them; freed with the last.
  struct Block;
  SegmentArray(Block* block, uint32_t first, uint32_t size) : block_(block), first_(first), size_(size) {}

  Block* block_ = nullptr;
  uint32_t first_ = 0;  // of the block's records
  uint32_t size_ = 0;
};

// Blocks of anchor records that many small arrays share, as a file's subpaths do: one
// allocation for thousands of them rather than one each.
class SegmentPool {
 public:
  SegmentPool() = default;
  SegmentPool(const SegmentPool&) = delete;
  SegmentPool& operator=(const SegmentPool&) = delete;
  ~SegmentPool();

  // Room for count records, valid until the next call: fill the first of them, then take().
  // Throws std::bad_alloc.
  HostPathSegment* room(size_t count);
  // The first count records of the room given last, as an array sharing the pool's block.
  SegmentArray take(size_t count);

 private:
  SegmentArray::Block* block_ = nullptr;  // shared by the small arrays, held by the pool too
  uint32_t used_ = 0;                     // records of block_ taken
  SegmentArray::Block* own_ = nullptr;    // the room of a long array, when it was one
};

}  // namespace tarquel::svg
