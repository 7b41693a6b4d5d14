// The memory the host hands to plug-ins: handles (named by a 32-bit number, as the MdMemory
// suite gives them) and plain blocks (named by their address, as the block suite gives them).
// Bytes never move while they are allocated; whatever is still allocated is freed with the
// store.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <span>

#include "platform/sdk/types.h"

namespace tarquel::host {

class HandleStore {
 public:
  // A new handle of size bytes, all zero. Throws HostError(kOutOfMemoryErr) above
  // kMaxHandleSize or when memory runs out.
  HostMemory create(size_t size);
  // Frees the handle; 0 does nothing. Throws HostError(kNotFoundErr) for a handle not held.
  void dispose(HostMemory handle);
  // The handle's bytes. Throws HostError(kNotFoundErr) for a handle not held.
  std::span<std::byte> bytes(HostMemory handle) const;
  // How many handles are allocated.
  size_t count() const { return blocks_.size(); }

 private:
  struct Block {
    std::unique_ptr<std::byte[]> data;
    size_t size;
  };
  std::map<HostMemory, Block> blocks_;
  HostMemory next_ = 1;
};

class BlockStore {
 public:
  // A new block of size bytes, all zero, aligned for any type. Throws
  // HostError(kOutOfMemoryErr) above kMaxHandleSize or when memory runs out.
  void* allocate(size_t size);
  // Frees the block; null does nothing. Throws HostError(kBadParameterErr) for an address
  // that is not one of the store's blocks.
  void dispose(void* block);
  size_t count() const { return blocks_.size(); }

 private:
  std::map<const void*, std::unique_ptr<std::byte[]>> blocks_;
};

}  // namespace tarquel::host
