// The loader's test plug-in: its entry counts the messages of the current loading.
#include <cstdint>

#include "platform/sdk/messages.h"

namespace {
int32_t messagesReceived = 0;  // starts at 0 again whenever the object is loaded afresh
}

// Returns the number of messages received since the object was loaded, this one included,
// and writes it to *message too when message is not null.
extern "C" __attribute__((visibility("default"))) HostErr PluginMain(const char*, const char*,
                                                                     void* message) {
  ++messagesReceived;
  if (message) *static_cast<int32_t*>(message) = messagesReceived;
  return messagesReceived;
}
