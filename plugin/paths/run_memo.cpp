/*
 * Holds the outcomes of one key at a time: keep drops the entries when the key changes, find
 * matches first the key and then the path bytes, and succeeded clears only its own key.
 */
#include "plugin/paths/run_memo.h"

#include <utility>

void appendPathBytes(std::string& bytes, const KPathList& path) {
  bytes.push_back(path.isClosed() ? 1 : 0);
  bytes.append(reinterpret_cast<const char*>(path.beziers().begin()), sizeof(KBezier) * size_t(path.count()));
}

void appendPathBytes(std::string& bytes, const KPathSelectedList& selection) {
  // The ';' after each array keeps states {1, 1} without start anchors apart from states {1} with
  // start anchors {1}, whose integers alone would give equal bytes.
  const auto append = [&](const KArray<int32_t>& values) {
    bytes.append(reinterpret_cast<const char*>(values.begin()), sizeof(int32_t) * size_t(values.count()));
    bytes.push_back(';');
  };
  append(selection.states());
  append(selection.startAnchors());
}

KRunMemo& KRunMemo::instance() {
  static KRunMemo memo;
  return memo;
}

void KRunMemo::release() {
  entries_.clear();
  key_.clear();
}

std::shared_ptr<const KPathOutcome> KRunMemo::find(const KRunKey& key, HostArt art, const std::string& pathBytes) const {
  if (key_ != key.bytes()) return nullptr;
  const auto it = entries_.find(art);
  if (it == entries_.end() || it->second.pathBytes != pathBytes) return nullptr;
  return it->second.outcome;
}

void KRunMemo::keep(const KRunKey& key, HostArt art, std::string pathBytes, std::shared_ptr<const KPathOutcome> outcome) {
  // Entries record no key of their own, so old ones must go before key_ changes.
  if (key_ != key.bytes()) {
    entries_.clear();
    key_ = key.bytes();
  }
  entries_.insert_or_assign(art, Entry{std::move(pathBytes), std::move(outcome)});
}

void KRunMemo::succeeded(const KRunKey& key) {
  if (key_ == key.bytes()) release();
}
