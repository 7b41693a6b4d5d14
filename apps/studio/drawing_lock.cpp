/*
 * Turns a studio's address into the line of JSON kept in the lock file and back, and words the
 * refusal of a second studio from it. Text that yields no usable address gives nullopt instead of
 * an exception, so a damaged file counts like an empty one.
 */
#include "apps/studio/drawing_lock.h"

#include <nlohmann/json.hpp>

#include "apps/common/errors.h"
#include "platform/svg/utf8_path.h"

namespace tarquel::studio::detail {

std::optional<PageAddress> addressIn(const std::string& text) {
  try {
    const nlohmann::json kept = nlohmann::json::parse(text);
    PageAddress address{kept.at("port").get<uint16_t>(), kept.at("channel").get<uint16_t>(), kept.at("token").get<std::string>()};
    // A token counts only as 64 lowercase hex digits; a 63-digit one makes the whole address
    // nullopt.
    const bool tokenReads = address.token.size() == 64 && address.token.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (address.port == 0 || address.channel == 0 || !tokenReads) return std::nullopt;
    return address;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::string addressText(const PageAddress& address) {
  return nlohmann::json{{"port", address.port}, {"channel", address.channel}, {"token", address.token}}.dump() + "\n";
}

cli::InputError shownElsewhere(const std::filesystem::path& drawing, const std::string& kept) {
  const std::optional<PageAddress> address = addressIn(kept);
  return cli::InputError(svg::utf8Name(drawing) + " is shown by another Tarquel Studio already" +
                         (address ? ", at http://127.0.0.1:" + std::to_string(address->port) + "/?token=" + address->token : ""));
}

}  // namespace tarquel::studio::detail
