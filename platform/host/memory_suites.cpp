// The memory suites: MdMemory handles and plain blocks.
#include "platform/host/suites_p.h"

namespace tarquel::host::suites {
namespace {

HostErr newHandle(uint32_t size, HostMemory* handle) {
  return guarded([&] {
    // Cleared before create can throw, so a failed call leaves 0 in the caller's variable and not
    // an old handle.
    required(handle, "handle") = 0;
    *handle = host().handles().create(size);
  });
}

HostErr disposeHandle(HostMemory handle) {
  return guarded([&] { host().handles().dispose(handle); });
}

HostErr getHandleSize(HostMemory handle, uint32_t* size) {
  return guarded([&] {
    // newHandle takes a 32-bit size, so a handle made there gets its size back unchanged by the
    // cast.
    required(size, "size") = static_cast<uint32_t>(host().handles().bytes(handle).size());
  });
}

HostErr getHandlePointer(HostMemory handle, void** data) {
  // The pointer is borrowed: the store still owns the bytes, and the pointer dangles once the
  // handle is disposed.
  return guarded([&] { required(data, "data") = host().handles().bytes(handle).data(); });
}

// Filled by position, so the functions must stand in the order in which the suite's record
// declares them.
const AIMdMemorySuite kMdMemorySuite = {newHandle, disposeHandle, getHandleSize,
                                        getHandlePointer};

HostErr allocateBlock(uint32_t size, void** block) {
  return guarded([&] {
    // As in newHandle, a failed allocation leaves null behind.
    required(block, "block") = nullptr;
    *block = host().blocks().allocate(size);
  });
}

HostErr disposeBlock(void* block) {
  return guarded([&] { host().blocks().dispose(block); });
}

const AIBlockSuite kBlockSuite = {allocateBlock, disposeBlock};

}  // namespace

const AIMdMemorySuite* mdMemorySuite() { return &kMdMemorySuite; }
const AIBlockSuite* blockSuite() { return &kBlockSuite; }

}  // namespace tarquel::host::suites
