/*
 * Hands out zero-filled byte arrays and keeps each one in a map that owns it, so erasing an entry
 * is what frees the memory. Both stores get their arrays from one helper, which reports an
 * oversized request and a failed allocation with the same error code before an entry is made. A
 * handle is a counter value that is looked up on each use, while a plain block is keyed by its own
 * address.
 */
#include "platform/host/memory_store.h"

#include <new>
#include <string>

#include "platform/host/host_error.h"
#include "platform/sdk/md_memory_suite.h"

namespace tarquel::host {
namespace {

std::unique_ptr<std::byte[]> zeroed(size_t size) {
  // The limit itself is accepted. A size of 0 also passes and gives a non-null pointer that still
  // has to be disposed.
  if (size > kMaxHandleSize)
    throw HostError(kOutOfMemoryErr, "a block of " + std::to_string(size) + " bytes is too large");
  try {
    return std::make_unique<std::byte[]>(size);
  } catch (const std::bad_alloc&) {
    throw HostError(kOutOfMemoryErr, "out of memory for a block of " + std::to_string(size) + " bytes");
  }
}

}  // namespace

HostMemory HandleStore::create(size_t size) {
  std::unique_ptr<std::byte[]> data = zeroed(size);
  // Disposal does not turn the counter back: after handles 1 and 2, disposing 1 makes the next
  // handle 3, so a stale 1 is not found instead of naming new memory.
  const HostMemory handle = next_++;
  blocks_.emplace(handle, Block{std::move(data), size});
  return handle;
}

void HandleStore::dispose(HostMemory handle) {
  if (handle == 0) return;
  if (blocks_.erase(handle) == 0)
    throw HostError(kNotFoundErr, "memory handle " + std::to_string(handle) + " is not allocated");
}

std::span<std::byte> HandleStore::bytes(HostMemory handle) const {
  const auto it = blocks_.find(handle);
  if (it == blocks_.end())
    throw HostError(kNotFoundErr, "memory handle " + std::to_string(handle) + " is not allocated");
  return {it->second.data.get(), it->second.size};
}

void* BlockStore::allocate(size_t size) {
  std::unique_ptr<std::byte[]> data = zeroed(size);
  // The address has to be read before the move, which leaves data null; moving the owner does not
  // move the bytes.
  void* block = data.get();
  blocks_.emplace(block, std::move(data));
  return block;
}

void BlockStore::dispose(void* block) {
  if (block == nullptr) return;
  if (blocks_.erase(block) == 0)
    throw HostError(kBadParameterErr, "the block was not allocated by the host");
}

}  // namespace tarquel::host
