/*
 * Recognises a file's contents by size and hash, and tells later whether the file still holds
 * them. changedSince takes the cheap answers first and reads the file only when its size matches
 * the stamp.
 */
#include "apps/studio/file_stamp.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace tarquel::studio {

FileStamp stampOf(std::string_view contents) {
  uint64_t hash = 0xcbf29ce484222325;
  // Without the cast a byte from 0x80 up would be sign-extended where char is signed, and flip the
  // hash's upper bits too.
  for (const char c : contents) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  return {contents.size(), hash};
}

std::string readWhole(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::error_code ec;
  // On POSIX a directory can open as a stream and fail only when read, so it is refused first.
  if (std::filesystem::is_directory(file, ec)) throw std::runtime_error("cannot read " + name + ": is a directory");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name + ": " + std::strerror(errno));
  std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error("cannot read " + name + ": read error");
  return contents;
}

bool changedSince(const std::filesystem::path& file, const FileStamp& stamp) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) return false;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) return true;
  if (size != stamp.size) return true;
  try {
    return stampOf(readWhole(file)) != stamp;
  } catch (const std::runtime_error&) {
    return true;
  }
}

}  // namespace tarquel::studio
