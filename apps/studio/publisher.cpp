/*
 * Hands the newest snapshot to waiting threads and encodes what one receiver still lacks. publish
 * and close change the state under mutex_, then wake the waiters. Only the latest snapshot is
 * kept, so a slow reader skips those in between.
 */
#include "apps/studio/publisher.h"

namespace tarquel::studio {

void Publisher::publish(std::shared_ptr<const Snapshot> snapshot) {
  {
    std::lock_guard lock(mutex_);
    latest_ = std::move(snapshot);
  }
  changed_.notify_all();
}

std::shared_ptr<const Snapshot> Publisher::latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

std::shared_ptr<const Snapshot> Publisher::waitNewer(uint64_t after, std::chrono::milliseconds wait) const {
  std::unique_lock lock(mutex_);
  const auto isNewer = [&] { return latest_ && latest_->version > after; };
  // The last snapshot before closing (the studio has closed) still reaches every page.
  changed_.wait_for(lock, wait, [&] { return closed_ || isNewer(); });
  // Null means that the wait ran out or the publisher closed with nothing newer; closed() tells
  // which.
  return isNewer() ? latest_ : nullptr;
}

void Publisher::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
}

bool Publisher::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::string pushMessage(const Snapshot& now, const Snapshot* sent) {
  // Revisions are compared only within one generation; a new one is sent from the start.
  const bool full = sent == nullptr || sent->generation != now.generation;
  const uint64_t since = full ? 0 : sent->version;
  std::string text = "{\"version\":" + std::to_string(now.version) + ",\"ui\":" + now.ui +
                     ",\"doc\":{\"generation\":" + std::to_string(now.generation) +
                     ",\"full\":" + (full ? "true" : "false") + ",\"order\":[";
  // Lists unchanged paths too, so that removals and reordering show without resending data.
  for (size_t i = 0; i < now.paths.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(now.paths[i].id);
  }
  text += "],\"paths\":[";
  size_t coordinates = 0;
  bool first = true;
  for (const PathView& path : now.paths) {
    if (path.revision <= since) continue;
    if (!first) text += ',';
    first = false;
    text += path.state->json;
    coordinates += path.state->segments.size();
  }
  text += "]}}";

  const auto size = static_cast<uint32_t>(text.size());
  std::string message;
  message.reserve(4 + text.size() + 3 + coordinates);
  // Lowest byte first: 300 is written as 2C 01 00 00.
  for (int k = 0; k < 4; ++k) message += static_cast<char>(size >> (8 * k));
  message += text;
  // Pads so that the segments start at a multiple of 4: 4 + 9 = 13 bytes become 16. The length
  // written before excludes the padding.
  message.resize((message.size() + 3) / 4 * 4, '\0');
  for (const PathView& path : now.paths) {
    // The same test and order as for the JSON above, so that the segments line up with their
    // paths.
    if (path.revision > since) message += path.state->segments;
  }
  return message;
}

}  // namespace tarquel::studio
