#include "platform/svg/segment_array.h"

#include <algorithm>
#include <utility>

namespace tarquel::svg {
namespace {

bool sameSegment(const HostPathSegment& a, const HostPathSegment& b) {
  return a.p.x == b.p.x && a.p.y == b.p.y && a.in.x == b.in.x && a.in.y == b.in.y &&
         a.out.x == b.out.x && a.out.y == b.out.y && a.corner == b.corner;
}

}  // namespace

SegmentArray::SegmentArray(std::span<const HostPathSegment> segments) {
  if (segments.empty()) return;
  const std::shared_ptr<HostPathSegment[]> block = std::make_shared_for_overwrite<HostPathSegment[]>(segments.size());
  std::copy(segments.begin(), segments.end(), block.get());
  data_ = std::shared_ptr<const HostPathSegment>(block, block.get());
  size_ = static_cast<uint32_t>(segments.size());
}

SegmentArray SegmentArray::resized(size_t count) const {
  SegmentArray result;
  if (count == 0) return result;
  const std::shared_ptr<HostPathSegment[]> block = std::make_shared<HostPathSegment[]>(count);
  std::copy_n(begin(), std::min<size_t>(count, size_), block.get());
  result.data_ = std::shared_ptr<const HostPathSegment>(block, block.get());
  result.size_ = static_cast<uint32_t>(count);
  return result;
}

void SegmentArray::replace(size_t first, std::span<const HostPathSegment> with) {
  if (with.empty()) return;
  if (data_.use_count() != 1) *this = SegmentArray(std::span(begin(), size_));
  // The block was made writable (make_shared of a plain array); only this array reads it now.
  std::copy(with.begin(), with.end(), const_cast<HostPathSegment*>(data_.get()) + first);
}

HostPathSegment* SegmentPool::room(size_t count) {
  // Blocks of 256 records at first, each one twice the last up to 64 Ki records (1.75 MiB): a
  // small file takes little, a large one few blocks. A subpath longer than a quarter of the
  // largest block gets a block of its own, so that no more than a quarter of one is left
  // unused.
  constexpr size_t kFirstBlock = 256;
  constexpr size_t kLargestBlock = 65536;
  if (count > kLargestBlock / 4) {
    own_ = std::make_shared_for_overwrite<HostPathSegment[]>(count);
    return own_.get();
  }
  own_.reset();
  if (capacity_ - used_ < count) {
    const size_t size = std::max(count, std::clamp(2 * capacity_, kFirstBlock, kLargestBlock));
    block_ = std::make_shared_for_overwrite<HostPathSegment[]>(size);
    used_ = 0;
    capacity_ = size;
  }
  return block_.get() + used_;
}

SegmentArray SegmentPool::take(size_t count) {
  if (own_) return SegmentArray(std::exchange(own_, nullptr), 0, count);
  SegmentArray taken(block_, used_, count);
  used_ += count;
  return taken;
}

bool operator==(const SegmentArray& a, const SegmentArray& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameSegment);
}

}  // namespace tarquel::svg
