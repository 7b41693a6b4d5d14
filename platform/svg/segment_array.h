// SegmentArray: the anchor records of one subpath, which never change once made, so that every
// copy shares them: a file's shape, the document's path read from it, and the states that the
// document's undo keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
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
  // count records of block from first, sharing the block with whatever else holds it.
  SegmentArray(const std::shared_ptr<const HostPathSegment[]>& block, size_t first, size_t count)
      : data_(block, block.get() + first), size_(static_cast<uint32_t>(count)) {}

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const HostPathSegment* data() const { return data_.get(); }
  const HostPathSegment* begin() const { return data_.get(); }
  const HostPathSegment* end() const { return data_.get() + size_; }
  const HostPathSegment& operator[](size_t i) const { return data_.get()[i]; }
  const HostPathSegment& front() const { return data_.get()[0]; }
  const HostPathSegment& back() const { return data_.get()[size_ - 1]; }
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
  std::shared_ptr<const HostPathSegment> data_;
  uint32_t size_ = 0;
};

// Blocks of anchor records that many small arrays share, as a file's subpaths do: one
// allocation for thousands of them rather than one each.
class SegmentPool {
 public:
  // Room for count records, valid until the next call: fill the first of them, then take().
  // Throws std::bad_alloc.
  HostPathSegment* room(size_t count);
  // The first count records of the room given last, as an array sharing the pool's block.
  SegmentArray take(size_t count);

 private:
  std::shared_ptr<HostPathSegment[]> block_;  // shared by the small arrays
  size_t used_ = 0;                           // records of block_ taken
  size_t capacity_ = 0;                       // records block_ holds
  std::shared_ptr<HostPathSegment[]> own_;    // the room of a long array, when it was one
};

}  // namespace tarquel::svg
