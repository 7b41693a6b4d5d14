/*
 * Writes, reads back and retires the recovery of one drawing, in a file named by drawingKey. write
 * puts a header before the text, and read gives the text back only when that header parses and
 * names this drawing. setAside takes what read returned, saves its text under a new name and then
 * removes the recovery. The object holds just two paths, so each call looks at the disk afresh.
 */
#include "apps/studio/recovery.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "apps/common/cache_files.h"
#include "apps/studio/state_folder.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::studio {
namespace {

constexpr std::string_view kFirstLine = "tarquel studio recovery 1\n";

}  // namespace

RecoveryFile::RecoveryFile(const std::filesystem::path& folder, const std::filesystem::path& drawing)
    : path_(folder / (drawingKey(drawing) + ".recovery")), drawing_(drawing) {}

void RecoveryFile::write(const FileStamp& base, std::string_view text) const {
  const nlohmann::json header{{"drawing", svg::utf8Name(drawing_)}, {"size", base.size}, {"hash", base.hash}};
  std::string contents(kFirstLine);
  // Without an indent dump stays on one line and escapes line breaks inside strings, so the '\n'
  // added next is the first after the header begins, as read expects. Bytes that are not UTF-8 are
  // replaced, where dump would otherwise throw.
  contents += header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  contents += '\n';
  contents += text;
  svg::writeFileAtomically(path_, contents);
  cli::makeOwnerOnly(path_);
}

std::optional<Recovered> RecoveryFile::read() const {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return std::nullopt;
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(path_, ec);
  std::string contents = readWhole(path_);
  // For contents shorter than the first line, find gives npos, so they are refused before substr
  // is reached.
  const size_t headerEnd = contents.find('\n', kFirstLine.size());
  if (!contents.starts_with(kFirstLine) || headerEnd == std::string::npos)
    throw std::runtime_error(svg::utf8Name(path_) + " is not a recovery of the studio");
  Recovered recovered;
  // A header that is not JSON, lacks a field or has one of the wrong type ends in the same catch.
  try {
    const nlohmann::json header = nlohmann::json::parse(contents.substr(kFirstLine.size(), headerEnd - kFirstLine.size()));
    recovered.drawing = svg::utf8Path(header.at("drawing").get<std::string>());
    recovered.base = {header.at("size").get<uintmax_t>(), header.at("hash").get<uint64_t>()};
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error(svg::utf8Name(path_) + " is not a recovery of the studio: its header does not read");
  }
  if (recovered.drawing != drawing_) return std::nullopt;
  recovered.text = contents.substr(headerEnd + 1);
  recovered.written = written;
  return recovered;
}

void RecoveryFile::remove() const {
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

std::filesystem::path RecoveryFile::setAside(const Recovered& recovered) const {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));  // the host thread's alone
  // stem() drops only ".recovery", so dots kept from the drawing's name survive:
  // "a.b-<hash>.recovery" becomes "a.b-<hash>-<time>.svg".
  const std::filesystem::path aside = path_.parent_path() / (path_.stem().u8string() + u8"-" + std::u8string(stamp, stamp + std::strlen(stamp)) + u8".svg");
  svg::writeFileAtomically(aside, recovered.text);
  cli::makeOwnerOnly(aside);
  // Comes last, so that a write that throws leaves the recovery in place.
  remove();
  return aside;
}

}  // namespace tarquel::studio
