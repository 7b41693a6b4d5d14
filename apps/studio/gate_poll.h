// The wait of pollSockets, the same on every system but for the call that waits: the entries
// that ask for something, in the system's own records (pollfd, WSAPOLLFD), and what the call
// found copied back. For gate_sockets_posix.cpp and gate_sockets_windows.cpp alone.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tarquel::studio {

// Entry is gate_sockets.h's PollEntry. poll(records, count, timeoutMs) is the system's call:
// the count of records ready, 0 when the time ran out, negative when it failed.
template <typename Record, typename Events, typename Entry, typename Poll>
bool pollEntries(std::span<Entry> entries, int timeoutMs, Events readable, Events writable, Poll poll) {
  std::vector<Record> polled;
  std::vector<size_t> from;
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].ready = false;
    if (!entries[i].read && !entries[i].write) continue;
    Record record{};
    record.fd = entries[i].socket;
    record.events = static_cast<Events>((entries[i].read ? readable : 0) | (entries[i].write ? writable : 0));
    polled.push_back(record);
    from.push_back(i);
  }
  const int got = poll(polled.data(), polled.size(), timeoutMs);
  for (size_t k = 0; k < polled.size(); ++k) entries[from[k]].ready = got > 0 && polled[k].revents != 0;
  return got >= 0;
}

}  // namespace tarquel::studio
