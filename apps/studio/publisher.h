// What the host thread shows the page, published as immutable snapshots that the server's
// threads read: the state of the menus, dialogs and alerts as JSON, and the document's paths,
// each with the version in which it last changed, so that a page that has seen an older
// version is sent only the paths changed since. A path unchanged is shared between snapshots.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdk/types.h"

namespace tarquel::studio {

// A path as the page is sent it: its JSON (pathJson) and its coordinates (segmentBytes).
struct PathState {
  std::string json;
  std::string segments;
};

struct PathView {
  HostArt id = 0;
  uint64_t revision = 0;  // the snapshot version in which state last changed
  std::shared_ptr<const PathState> state;
};

struct Snapshot {
  uint64_t version = 0;     // grows with every snapshot, from 1
  uint64_t generation = 0;  // grows when another drawing is opened (or reverted)
  std::string ui;           // a JSON object
  std::vector<PathView> paths;  // in paint order
  std::shared_ptr<const std::string> drawing;  // the drawing's JSON of this generation
};

class Publisher {
 public:
  void publish(std::shared_ptr<const Snapshot> snapshot);
  // The newest snapshot; null before the first.
  std::shared_ptr<const Snapshot> latest() const;
  // The newest snapshot once its version is above after; null when none came within wait, or
  // at once when the publisher is closed and nothing newer is left to send.
  std::shared_ptr<const Snapshot> waitNewer(uint64_t after, std::chrono::milliseconds wait) const;
  // Wakes every waiter for good: the studio is closing.
  void close();
  bool closed() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::shared_ptr<const Snapshot> latest_;
  bool closed_ = false;
};

// The message carrying now to a page that was last sent sent (null for none): the size of a
// JSON text in 4 bytes, little-endian; the text, {"version", "ui", "doc": {"generation",
// "full", "order", "paths"}}; zeros up to a multiple of 4 bytes; and the coordinates of the
// paths of "paths", one after the other. "paths" holds every path when full (sent is null or
// of another generation), else those changed since sent.
std::string pushMessage(const Snapshot& now, const Snapshot* sent);

}  // namespace tarquel::studio
