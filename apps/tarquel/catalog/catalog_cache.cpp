/*
 * Keeps a learnt catalog in a file and reads it back. The text is one header line with a hash of
 * everything after it, then the catalog as one line of JSON; the writers and readers below come in
 * pairs that must agree on the member names and shapes. Reading is all or nothing: one field that
 * is not as written makes the whole text nullopt, so no half-read catalog reaches the caller. The
 * file stamps of the program and the plug-in are only carried here; comparing them with the files
 * on disk is left to the caller.
 */
#include "apps/tarquel/catalog/catalog_cache.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "apps/common/cache_files.h"
#include "platform/svg/atomic_write.h"
#include "platform/svg/svg_error.h"

namespace tarquel::cli {

namespace {

using Json = nlohmann::json;

// parseCatalogText refuses a text that does not begin with exactly these characters. When the JSON
// layout or the meaning of a member changes, this must change too, or files of the former layout
// get as far as the readers.
constexpr std::string_view kHeader = "tarquel catalog 3 ";
constexpr size_t kHashDigits = 16;
// A catalog takes a few kilobytes; a file far larger is not one.
constexpr uintmax_t kLargestFile = 1 << 20;

// Fills the digits from the last to the first, four bits at a time, and leaves leading zeros
// standing: 42 becomes "000000000000002a". The fixed width is what lets parseCatalogText find the
// body by position.
std::string hex(uint64_t value) {
  std::string text(kHashDigits, '0');
  for (size_t i = kHashDigits; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 0xF];
  return text;
}

std::optional<uint64_t> fromHex(std::string_view text) {
  uint64_t value = 0;
  if (text.size() != kHashDigits) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // from_chars stops without an error at the first character that is no hex digit, so the end is
  // compared as well; otherwise "12" followed by fourteen spaces would read as 0x12.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

uint64_t hashOf(std::string_view text) {
  ContentHash hash;
  hash.add(text);
  return hash.value();
}

// The path's bytes in UTF-8, with forward slashes.
std::string pathText(const std::filesystem::path& path) {
  const std::u8string text = path.generic_u8string();
  // A u8string holds char8_t and does not convert to std::string, so its bytes are copied over.
  return std::string(text.begin(), text.end());
}

// --- writing

Json valueJson(const actions::Value& value) {
  // The member's name records the type, {"long": 1} or {"real": 1.0}, so that valueOf rebuilds the
  // same alternative and not merely the same number.
  if (const auto* n = std::get_if<int32_t>(&value.number)) return {{"long", *n}};
  if (const auto* b = std::get_if<bool>(&value.number)) return {{"bool", *b}};
  Json real = {{"real", static_cast<double>(std::get<float>(value.number))}};
  if (value.unit) real["unit"] = *value.unit;
  return real;
}

Json stampJson(const FileStamp& stamp, bool withHash) {
  Json j = {{"size", stamp.size},     {"modified", stamp.modified}, {"changed", stamp.changed},
            {"device", stamp.device}, {"inode", stamp.inode}};
  if (withHash) j["hash"] = hex(stamp.hash);
  return j;
}

Json runJson(const actions::RecordedEvent& run) {
  Json values = Json::array();
  // Pairs in an array keep the order of the recorded values; a JSON object would need text for
  // keys and would sort them.
  for (const auto& [key, value] : run.values) values.push_back(Json::array({key, valueJson(value)}));
  return {{"event", run.event}, {"dialog", run.dialogStatus}, {"values", std::move(values)}};
}

Json choicesJson(const std::vector<Choice>& choices) {
  Json list = Json::array();
  for (const Choice& c : choices) list.push_back({{"text", c.text}, {"value", valueJson(c.value)}, {"entry", c.entry}});
  return list;
}

Json offersJson(const DialogOffers& offers) {
  Json list = Json::array();
  for (const auto& [key, offer] : offers) {
    // A missing range or condition is written as null rather than left out, because offersOf
    // refuses a record without the member.
    Json range = offer.range ? Json::array({offer.range->minimum, offer.range->maximum}) : Json();
    Json when = offer.usableWhen ? Json{{"key", offer.usableWhen->key}, {"on", offer.usableWhen->on}} : Json();
    list.push_back({{"key", key},
                    {"label", offer.label},
                    {"range", std::move(range)},
                    {"choices", choicesJson(offer.choices)},
                    {"selection", choicesJson(offer.selectionChoices)},
                    {"item", offer.item},
                    {"scale", offer.scale},
                    {"shownBy", offer.shownBy},
                    {"when", std::move(when)}});
  }
  return list;
}

// --- reading: each reader returns nullopt for a field that is not as written

const Json* member(const Json& object, const char* name) {
  // The result points into object and lasts only as long as the document does. It is null when the
  // member is absent or object is no object, and the readers take null for a bad field, so calls
  // can be nested without a check between them. A member that is present with the value null gives
  // a pointer that is not null.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> stringOf(const Json* j) {
  if (j == nullptr || !j->is_string()) return std::nullopt;
  return j->get<std::string>();
}

template <typename Integer>
std::optional<Integer> integerOf(const Json* j) {
  // A number written with a fraction, such as 3.0, is not taken for an integer.
  if (j == nullptr || !j->is_number_integer()) return std::nullopt;
  // The parser stores integers without a minus sign as unsigned, so values above the int64_t
  // range, which a hash-sized uint64_t field can hold, must be compared and read as uint64_t.
  if (j->is_number_unsigned()) {
    const auto v = j->get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<Integer>::max())) return std::nullopt;
    return static_cast<Integer>(v);
  }
  const auto v = j->get<int64_t>();
  // The upper bound is compared unsigned because the largest uint64_t cast to int64_t would be -1,
  // and v > 0 is asked first because a negative v cast to uint64_t would be huge. So -5 passes for
  // int32_t, while for uint32_t it lies below the minimum of 0 and is refused.
  if (v < static_cast<int64_t>(std::numeric_limits<Integer>::min()) ||
      (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<Integer>::max())))
    return std::nullopt;
  return static_cast<Integer>(v);
}

std::optional<double> finiteOf(const Json* j) {
  if (j == nullptr || !j->is_number()) return std::nullopt;
  const double v = j->get<double>();
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<actions::Value> valueOf(const Json* j) {
  // The count of members is checked here and in each branch, so an extra one is refused: {"long":
  // 3, "unit": 5} passes by the first two branches and then fails for having no "real".
  if (j == nullptr || !j->is_object() || j->size() > 2) return std::nullopt;
  if (const Json* n = member(*j, "long"); n != nullptr && j->size() == 1) {
    if (const auto v = integerOf<int32_t>(n)) return actions::Value::integer(*v);
    return std::nullopt;
  }
  if (const Json* b = member(*j, "bool"); b != nullptr && j->size() == 1) {
    if (!b->is_boolean()) return std::nullopt;
    return actions::Value::boolean(b->get<bool>());
  }
  const std::optional<double> real = finiteOf(member(*j, "real"));
  // Written from a float, so it reads back as exactly that float.
  if (!real || static_cast<double>(static_cast<float>(*real)) != *real) return std::nullopt;
  std::optional<uint32_t> unit;
  // A second member can only be the unit; under another name, or with a unit that is not known,
  // the value is refused.
  if (j->size() == 2) {
    unit = integerOf<uint32_t>(member(*j, "unit"));
    if (!unit || !actions::isKnownUnit(*unit)) return std::nullopt;
  }
  return actions::Value::real(static_cast<float>(*real), unit);
}

std::optional<FileStamp> stampOf(const Json* j, bool withHash) {
  if (j == nullptr) return std::nullopt;
  const std::optional<uint64_t> size = integerOf<uint64_t>(member(*j, "size"));
  const std::optional<int64_t> modified = integerOf<int64_t>(member(*j, "modified"));
  const std::optional<int64_t> changed = integerOf<int64_t>(member(*j, "changed"));
  const std::optional<uint64_t> device = integerOf<uint64_t>(member(*j, "device"));
  const std::optional<uint64_t> inode = integerOf<uint64_t>(member(*j, "inode"));
  if (!size || !modified || !changed || !device || !inode) return std::nullopt;
  // The hash stays 0 when withHash is false, as for the program, whose stamp is written without
  // one.
  FileStamp stamp{*size, *modified, *changed, *device, *inode, 0};
  if (withHash) {
    const std::optional<std::string> text = stringOf(member(*j, "hash"));
    const std::optional<uint64_t> hash = text ? fromHex(*text) : std::nullopt;
    if (!hash) return std::nullopt;
    stamp.hash = *hash;
  }
  return stamp;
}

std::optional<actions::RecordedEvent> runOf(const Json& j) {
  const std::optional<std::string> event = stringOf(member(j, "event"));
  const std::optional<int32_t> dialog = integerOf<int32_t>(member(j, "dialog"));
  const Json* values = member(j, "values");
  if (!event || !dialog || values == nullptr || !values->is_array()) return std::nullopt;
  actions::RecordedEvent run{*event, *dialog, {}};
  for (const Json& pair : *values) {
    if (!pair.is_array() || pair.size() != 2) return std::nullopt;
    const std::optional<uint32_t> key = integerOf<uint32_t>(&pair[0]);
    const std::optional<actions::Value> value = valueOf(&pair[1]);
    if (!key || !value) return std::nullopt;
    run.values.emplace_back(*key, *value);
  }
  return run;
}

std::optional<std::vector<Choice>> choicesOf(const Json* j) {
  if (j == nullptr || !j->is_array()) return std::nullopt;
  std::vector<Choice> choices;
  // An empty list is valid, but one bad choice refuses them all.
  for (const Json& c : *j) {
    const std::optional<std::string> text = stringOf(member(c, "text"));
    const std::optional<actions::Value> value = valueOf(member(c, "value"));
    const std::optional<int32_t> entry = integerOf<int32_t>(member(c, "entry"));
    if (!text || !value || !entry) return std::nullopt;
    choices.push_back({*text, *value, *entry});
  }
  return choices;
}

std::optional<DialogOffers> offersOf(const Json& j) {
  if (!j.is_array()) return std::nullopt;
  DialogOffers offers;
  for (const Json& o : j) {
    const std::optional<uint32_t> key = integerOf<uint32_t>(member(o, "key"));
    const std::optional<std::string> label = stringOf(member(o, "label"));
    const Json* range = member(o, "range");
    std::optional<std::vector<Choice>> choices = choicesOf(member(o, "choices"));
    std::optional<std::vector<Choice>> selection = choicesOf(member(o, "selection"));
    const std::optional<int32_t> item = integerOf<int32_t>(member(o, "item"));
    const std::optional<double> scale = finiteOf(member(o, "scale"));
    const std::optional<int32_t> shownBy = integerOf<int32_t>(member(o, "shownBy"));
    const Json* when = member(o, "when");
    // range and when must be present, though either may be null. A key seen before is refused,
    // because offers[*key] below would return the earlier offer and the new fields would overwrite
    // it.
    if (!key || !label || range == nullptr || !choices || !selection || !item || !scale || !shownBy || when == nullptr ||
        offers.count(*key) > 0)
      return std::nullopt;
    DialogOffer& offer = offers[*key];
    offer.label = *label;
    offer.choices = std::move(*choices);
    offer.selectionChoices = std::move(*selection);
    offer.item = *item;
    offer.scale = *scale;
    offer.shownBy = *shownBy;
    if (!when->is_null()) {
      const std::optional<uint32_t> whenKey = integerOf<uint32_t>(member(*when, "key"));
      const Json* on = member(*when, "on");
      if (!whenKey || on == nullptr || !on->is_boolean()) return std::nullopt;
      offer.usableWhen = Condition{*whenKey, on->get<bool>()};
    }
    if (!range->is_null()) {
      if (!range->is_array() || range->size() != 2) return std::nullopt;
      const std::optional<double> low = finiteOf(&(*range)[0]);
      const std::optional<double> high = finiteOf(&(*range)[1]);
      // A range of a single value, low equal to high, is accepted.
      if (!low || !high || *low > *high) return std::nullopt;
      offer.range = ValueRange{*low, *high};
    }
  }
  return offers;
}

std::optional<LearntFilter> learntOf(const Json& j) {
  const std::optional<std::string> filter = stringOf(member(j, "filter"));
  const std::optional<std::string> title = stringOf(member(j, "title"));
  const Json* dialog = member(j, "dialog");
  const Json* run = member(j, "run");
  const Json* offers = member(j, "offers");
  if (!filter || !title || dialog == nullptr || !dialog->is_boolean() || run == nullptr || offers == nullptr)
    return std::nullopt;
  LearntFilter learnt{*filter, *title, std::nullopt, dialog->get<bool>(), std::nullopt};
  if (!run->is_null()) {
    learnt.run = runOf(*run);
    if (!learnt.run) return std::nullopt;
  }
  // null and an empty list stay apart: null leaves offers as nullopt, so Catalog::describe probes
  // the dialog, while [] gives an empty set that describe takes as it is.
  if (!offers->is_null()) {
    learnt.offers = offersOf(*offers);
    if (!learnt.offers) return std::nullopt;
  }
  return learnt;
}

}  // namespace

// The name is a hash of both paths as they are spelled, so each pairing of program and plug-in has
// its own file, and another spelling of the same path leads to another one. Without the NUL, "/ab"
// with "c" and "/a" with "bc" would hash the same text.
std::filesystem::path catalogFile(const std::filesystem::path& folder, const std::filesystem::path& program,
                                  const std::filesystem::path& plugin) {
  // A NUL between them: no path holds one.
  return folder / (hex(hashOf(pathText(program) + '\0' + pathText(plugin))) + ".catalog");
}

std::string catalogText(const CachedCatalog& cached) {
  Json filters = Json::array();
  for (const LearntFilter& l : cached.learnt) {
    filters.push_back({{"filter", l.filter},
                       {"title", l.title},
                       {"dialog", l.hasDialog},
                       {"run", l.run ? runJson(*l.run) : Json()},
                       {"offers", l.offers ? offersJson(*l.offers) : Json()}});
  }
  const Json document = {{"program", stampJson(cached.program, false)},
                         {"plugin", stampJson(cached.plugin, true)},
                         {"filters", std::move(filters)}};
  // The newline belongs to the body before it is hashed, since parseCatalogText hashes everything
  // after the header line.
  const std::string body = document.dump() + "\n";
  return std::string(kHeader) + hex(hashOf(body)) + "\n" + body;
}

std::optional<CachedCatalog> parseCatalogText(std::string_view text) {
  // The header takes 18 characters, the hash 16 and the newline 1, so the body starts at 35 and
  // text[34] must be the newline. The size is checked first, which keeps that index and the substr
  // calls within the text.
  const size_t bodyStart = kHeader.size() + kHashDigits + 1;
  if (text.size() < bodyStart || text.substr(0, kHeader.size()) != kHeader || text[bodyStart - 1] != '\n')
    return std::nullopt;
  const std::string_view body = text.substr(bodyStart);
  // fromHex gives nullopt for bad digits, and nullopt differs from every hash, so this one
  // comparison refuses both an unreadable hash and a wrong one.
  if (fromHex(text.substr(kHeader.size(), kHashDigits)) != hashOf(body)) return std::nullopt;
  // With exceptions turned off, a syntax error comes back as a discarded value.
  const Json document = Json::parse(body, nullptr, false);
  if (document.is_discarded()) return std::nullopt;
  const std::optional<FileStamp> program = stampOf(member(document, "program"), false);
  const std::optional<FileStamp> plugin = stampOf(member(document, "plugin"), true);
  const Json* filters = member(document, "filters");
  if (!program || !plugin || filters == nullptr || !filters->is_array()) return std::nullopt;
  CachedCatalog cached{*program, *plugin, {}};
  std::set<std::string> names;
  for (const Json& f : *filters) {
    std::optional<LearntFilter> l = learntOf(f);
    // Filter names must be unique, as the catalog looks up the host's filter by this name; a
    // repeat would list the same filter twice.
    if (!l || !names.insert(l->filter).second) return std::nullopt;
    cached.learnt.push_back(std::move(*l));
  }
  return cached;
}

std::optional<CachedCatalog> loadCatalog(const std::filesystem::path& file) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link is refused even when it points to a regular
  // file.
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
  if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
  const uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kLargestFile) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text(static_cast<size_t>(size), '\0');
  // Fails when the file could not be opened or has become shorter since its size was taken. One
  // that has grown is cut at the old size, and the hash then refuses it unless the bytes read are
  // a whole catalog.
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return std::nullopt;
  return parseCatalogText(text);
}

bool saveCatalog(const std::filesystem::path& file, const CachedCatalog& cached) {
  try {
    const std::string text = catalogText(cached);
    // A link in its place would have the writer replace what it points to.
    std::error_code error;
    // Removing a link deletes the link alone and leaves its target as it was.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error)))
      std::filesystem::remove(file, error);
    svg::writeFileAtomically(file, text);
    makeOwnerOnly(file);
    // dump throws a JSON exception for a string that is not valid UTF-8. That and an SvgError from
    // the writer only mean that nothing was cached, so they become false; other exceptions pass to
    // the caller.
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  } catch (const svg::SvgError&) {
    return false;
  }
}

}  // namespace tarquel::cli
