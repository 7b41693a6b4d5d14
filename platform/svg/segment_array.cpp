#include "platform/svg/segment_array.h"

#include <algorithm>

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

bool operator==(const SegmentArray& a, const SegmentArray& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameSegment);
}

}  // namespace tarquel::svg
