/*
 * Keeps path segments in reference-counted blocks, so that copies of an array share memory.
 * replace writes in place only for a sole holder and copies the segments first otherwise.
 * SegmentPool packs many small arrays into common blocks: room gives the place to write, then
 * take, with no more than that count, turns what was written into an array.
 */
#include "platform/svg/segment_array.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace tarquel::svg {

struct SegmentArray::Block {
  std::atomic<uint32_t> holders;
  uint32_t capacity;

  explicit Block(uint32_t records) : holders(1), capacity(records) {}
  // The records lie right behind the header in the same allocation. make leaves them unset, so its
  // callers must fill them.
  HostPathSegment* records() { return reinterpret_cast<HostPathSegment*>(this + 1); }

  // A block for count records, held once. Throws std::bad_alloc.
  static Block* make(size_t count) {
    static_assert(sizeof(Block) % alignof(HostPathSegment) == 0, "the records follow the count");
    if (count > UINT32_MAX) throw std::bad_alloc();
    void* memory = ::operator new(sizeof(Block) + count * sizeof(HostPathSegment));
    return new (memory) Block(static_cast<uint32_t>(count));
  }
  static void hold(Block* block) {
    if (block != nullptr) block->holders.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Block* block) {
    // The acq_rel order lets the last holder see the others' use of the block as finished before
    // it frees the memory.
    if (block == nullptr || block->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    block->~Block();
    ::operator delete(block);
  }
};

namespace {

bool sameSegment(const HostPathSegment& a, const HostPathSegment& b) {
  return a.p.x == b.p.x && a.p.y == b.p.y && a.in.x == b.in.x && a.in.y == b.in.y &&
         a.out.x == b.out.x && a.out.y == b.out.y && a.corner == b.corner;
}

}  // namespace

SegmentArray::SegmentArray(std::span<const HostPathSegment> segments) {
  if (segments.empty()) return;
  block_ = Block::make(segments.size());
  std::copy(segments.begin(), segments.end(), block_->records());
  size_ = static_cast<uint32_t>(segments.size());
}

SegmentArray::SegmentArray(const SegmentArray& other) noexcept
    : block_(other.block_), first_(other.first_), size_(other.size_) {
  Block::hold(block_);
}

SegmentArray::~SegmentArray() { Block::release(block_); }

const HostPathSegment* SegmentArray::data() const { return block_ == nullptr ? nullptr : block_->records() + first_; }

// Works on a new block, so other holders see no change: 3 segments resized to 5 keep their values
// and gain 2 zeroed records.
SegmentArray SegmentArray::resized(size_t count) const {
  if (count == 0) return {};
  Block* block = Block::make(count);
  const size_t kept = std::min<size_t>(count, size_);
  std::copy_n(begin(), kept, block->records());
  std::memset(static_cast<void*>(block->records() + kept), 0, (count - kept) * sizeof(HostPathSegment));
  return {block, 0, static_cast<uint32_t>(count)};
}

// first + with.size() must lie within the array. The pool counts as a holder of its current block,
// so an array taken from that block copies its segments on the first write.
void SegmentArray::replace(size_t first, std::span<const HostPathSegment> with) {
  if (with.empty()) return;
  if (block_->holders.load(std::memory_order_acquire) != 1) *this = SegmentArray(std::span(begin(), size_));
  std::copy(with.begin(), with.end(), block_->records() + first_ + first);
}

bool operator==(const SegmentArray& a, const SegmentArray& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameSegment);
}

SegmentPool::~SegmentPool() {
  SegmentArray::Block::release(block_);
  SegmentArray::Block::release(own_);
}

// A second call without a take in between offers the same space again or frees the unused block in
// own_.
HostPathSegment* SegmentPool::room(size_t count) {
  using Block = SegmentArray::Block;
  // Blocks of 32 records at first, each one twice the last up to 64 Ki records (1.75 MiB): a
  // small file takes little, a large one few blocks. A subpath longer than a quarter of the
  // largest block gets a block of its own, so that no more than a quarter of one is left
  // unused.
  constexpr size_t kFirstBlock = 32;
  constexpr size_t kLargestBlock = 65536;
  Block::release(std::exchange(own_, nullptr));
  if (count > kLargestBlock / 4) {
    own_ = Block::make(count);
    return own_->records();
  }
  if (block_ == nullptr || block_->capacity - used_ < count) {
    const size_t last = block_ == nullptr ? 0 : block_->capacity;
    // Allocating before releasing keeps block_ and used_ valid if make throws. A first request for
    // 100 records gets a block of 100, and the next block has at least 200.
    Block* fresh = Block::make(std::max(count, std::clamp(2 * last, kFirstBlock, kLargestBlock)));
    Block::release(block_);
    block_ = fresh;
    used_ = 0;
  }
  return block_->records() + used_;
}

SegmentArray SegmentPool::take(size_t count) {
  // The pool's reference passes to the array, so the count stays 1. A common block needs a hold
  // instead, as the pool keeps its own reference.
  if (own_ != nullptr) return {std::exchange(own_, nullptr), 0, static_cast<uint32_t>(count)};
  SegmentArray::Block::hold(block_);
  const SegmentArray taken(block_, used_, static_cast<uint32_t>(count));
  used_ += static_cast<uint32_t>(count);
  return taken;
}

}  // namespace tarquel::svg
