// What tells one version of a file from another: what the file system says of it (size,
// times, identity) and a hash of its contents. A plug-in's stamp keys what the tool learnt
// of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tarquel::cli {

struct FileStamp {
  uint64_t size = 0;
  int64_t modified = 0;  // time of last change of the contents, nanoseconds or the system's ticks
  // On POSIX: time of last change of the file's status (which no one sets by hand), the
  // device and the inode; 0 on Windows.
  int64_t changed = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t hash = 0;  // contentHash of the bytes; 0 until they are read

  // Whether the file system says the same of both: every field but the hash.
  bool sameStatus(const FileStamp& other) const {
    return size == other.size && modified == other.modified && changed == other.changed && device == other.device &&
           inode == other.inode;
  }
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// XXH64 with seed 0 of the bytes: a fast hash (several GB/s), not a cryptographic one. The
// bytes may come in parts: the state carries what does not fill a 32-byte stripe.
class ContentHash {
 public:
  ContentHash();
  void add(std::string_view bytes);
  uint64_t value() const;

 private:
  void addStripe(const unsigned char* stripe);

  uint64_t lanes_[4];
  unsigned char tail_[32] = {};
  size_t tailSize_ = 0;
  uint64_t total_ = 0;
};

// The hash of the file's contents, read through in blocks; nullopt when it cannot be read to
// its end.
std::optional<uint64_t> contentHashOf(const std::filesystem::path& file);

}  // namespace tarquel::cli
