// KRunMemo: what the paths of the last filter run that failed gave, kept for the next runs of
// the same filter with the same parameters. A host that leaves the path a run failed on as it
// was and runs the filter again on the others, or on that path alone, asks for results the
// plug-in has computed already: they are given back instead of computed again, so that a
// failing path costs little more than itself. An entry is found by its path object and used
// only when the path reads as it did then, byte for byte; the run's key holds everything else
// a result depends on (the filter, its record, Roughen's centre, the shape of Crenellate's
// "Selected path" or Roulette's "Selected Item"), so what is given back is exactly what
// computing would give. Runs that succeed keep nothing, and take nothing but the lookups of a
// failed run of their key: the memo costs a successful run nothing. It holds one run's results
// (with the bytes of the paths they came from) until a run of its key succeeds, a run of
// another key fails, or the plug-in unloads.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/sdk/types.h"
#include "plugin/paths/karray.h"
#include "plugin/paths/path_art.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

// What computing one path gave: its result made ready for writing, or why it failed.
struct KPathOutcome {
  KPathToWrite path;
  std::exception_ptr failure;
};

// The key of a filter run: the filter's name, then the bytes of each value added.
class KRunKey {
 public:
  explicit KRunKey(std::string_view filter) : bytes_(filter) {}
  template <typename T>
  KRunKey& add(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "a value is added as its bytes");
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
  }
  template <typename T>
  KRunKey& add(const KArray<T>& values) {
    for (const T& v : values) add(v);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The bytes of a path as a filter read it: its Beziers and closed flag, and the states of its
// anchors.
void appendPathBytes(std::string& bytes, const KPathList& path);
void appendPathBytes(std::string& bytes, const KPathSelectedList& selection);

class KRunMemo {
 public:
  // The plug-in's memo.
  static KRunMemo& instance();
  // Forgets everything (Unload, Shutdown).
  void release();

  // Whether it holds anything for a run of this key.
  bool holds(const KRunKey& key) const { return !entries_.empty() && key_ == key.bytes(); }
  // What path object art gave in a run of the key when it read as pathBytes; null when the
  // memo does not know.
  std::shared_ptr<const KPathOutcome> find(const KRunKey& key, HostArt art, const std::string& pathBytes) const;
  // After a failed run of the key: what art gave, reading as pathBytes. What a run of another
  // key left is forgotten.
  void keep(const KRunKey& key, HostArt art, std::string pathBytes, std::shared_ptr<const KPathOutcome> outcome);
  // After a run of the key that succeeded: what the memo holds for it is forgotten.
  void succeeded(const KRunKey& key);

 private:
  struct Entry {
    std::string pathBytes;
    std::shared_ptr<const KPathOutcome> outcome;
  };
  std::string key_;
  std::unordered_map<HostArt, Entry> entries_;
};
