// The cache of what the tool learnt of a plug-in file: a catalog read from it is the one
// learnt by driving the dialogs, and a file that is stale, damaged or does not fit the
// plug-in is learnt again, never taken.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apps/common/cache_files.h"
#include "apps/tarquel/catalog/catalog_cache.h"
#include "apps/tarquel/jobs/session.h"
#include "apps/tarquel/parameters/parameter_value.h"
#include "platform/actions/four_char_code.h"
#include "platform/sdk/action_manager_suite.h"
#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

// Tests the catalog cache at three levels: whole sessions that read and write a cache folder, the
// text of a cache file, and the hash that guards it. The session tests turn each catalog into text
// with shown and compare it with one learnt without a cache, while the host's last filter tells
// whether the filters were driven or the cache was taken. To test refusal, a good cache file is
// learnt first, then damaged, and the next session must learn again and write it anew. The text
// tests need no plug-in and work on a catalog built by hand.
const std::filesystem::path kPlugins = std::filesystem::path(TARQUEL_PROGRAM).parent_path() / "plugins";

// Everything the catalog tells of every filter, one line per filter, its run and each
// parameter, so that two catalogs compare as text.
std::string shown(const Catalog& catalog) {
  std::ostringstream out;
  // Seventeen significant digits tell any two different doubles apart, so two catalogs whose
  // bounds differ in the last bit do not compare as equal text.
  out << std::setprecision(17);
  for (const FilterEntry& f : catalog.filters()) {
    out << f.menuTitle << " | " << f.name << " | " << f.event << " | " << f.displayName << " | dialog "
        << f.hasDialog << " | described " << f.described << "\n  run " << f.defaults.event << " "
        << f.defaults.dialogStatus;
    for (const auto& [key, value] : f.defaults.values) {
      out << " " << actions::describeCode(key) << "=" << formatValue(value);
      // The unit is added to the text because the same number in another unit is another value,
      // and a cache that lost the unit has to show up as a difference.
      if (value.unit) out << "@" << actions::describeCode(*value.unit);
    }
    out << "\n";
    for (const Parameter& p : f.parameters) {
      out << "  " << p.keyText << " " << p.name << " '" << p.displayName << "' " << actions::typeName(p.type)
          << " default " << (p.defaultValue ? formatValue(*p.defaultValue) : "none");
      if (p.range) out << " range " << p.range->minimum << " to " << p.range->maximum;
      for (const Choice& c : p.choices) out << " choice '" << c.text << "'=" << formatValue(c.value);
      out << "\n";
    }
  }
  return out.str();
}

// The catalog learnt the whole way, every dialog driven with its previews and no cache.
const std::string& learntByDialogs() {
  // The lambda runs once, at the first call, and later calls return the same text, so the slow way
  // through the dialogs is paid for once in the test program. The text does not refer to the
  // session, which ends with the lambda.
  static const std::string text = [] {
    std::ostringstream quiet;
    Session session(kPlugins, quiet, std::nullopt);
    return shown(session.describedCatalog());
  }();
  return text;
}

struct Outcome {
  std::string catalog;
  bool learnt;  // the run drove the filters (the host ran one from the menu)
};

// Makes a new session for each call, so that what one run passes on to the next can only be what
// it left on disk. The cache may be missing at first, and the plug-in folder is a parameter so
// that a test can change copies of the plug-ins.
Outcome runWithCache(const std::filesystem::path& plugins, const std::filesystem::path& cache) {
  std::ostringstream quiet;
  Session session(plugins, quiet, cache);
  // The catalog is asked for before the host, because describing it is what may drive the filters.
  // Read earlier, lastFilter could be empty for a run that was still going to learn.
  Outcome outcome{shown(session.describedCatalog()), false};
  outcome.learnt = session.host().lastFilter().has_value();
  return outcome;
}

// The one cache file of the folder.
std::filesystem::path onlyFile(const std::filesystem::path& cache) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(cache)) files.push_back(entry.path());
  // Any count but one is an error. An empty folder means that nothing was cached, and a second
  // file could be a leftover from writing, so neither passes unnoticed.
  if (files.size() != 1) throw std::runtime_error("the cache holds " + std::to_string(files.size()) + " files");
  return files.front();
}

TEST(CatalogCache, ACatalogFromTheCacheIsTheOneLearntByDrivingTheDialogs) {
  const ScratchFolder scratch;
  const std::filesystem::path cache = scratch / "tarquel";
  const Outcome first = runWithCache(kPlugins, cache);
  EXPECT_TRUE(first.learnt);
  // The first run found no cache and had to learn. This one must get the same catalog without
  // driving a filter, and both are held against the catalog learnt with no cache at all, so an
  // error made when writing cannot hide behind an equal one when reading.
  const Outcome second = runWithCache(kPlugins, cache);
  EXPECT_FALSE(second.learnt) << "the second run drove the filters again";
  EXPECT_EQ(first.catalog, learntByDialogs());
  EXPECT_EQ(second.catalog, learntByDialogs());
  // The catalog holds what it should: ranges and choices of every filter with a dialog.
  EXPECT_NE(learntByDialogs().find("crln distance 'Distance ' real default 50 range 5 to 500"), std::string::npos)
      << learntByDialogs();
  EXPECT_NE(learntByDialogs().find("choice 'Spike'=2"), std::string::npos);
}

// Each damage done to the cache file of a plug-in that was learnt.
struct Damage {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. All they work
  // from is the path of the file.
  void (*apply)(const std::filesystem::path& file);
};

// Changes the loaded catalog and writes it out again with catalogText, so the text is well formed
// and has a header of its own. Such a file cannot be refused as garbled: it has to be refused for
// what it says.
void rewrite(const std::filesystem::path& file, void (*change)(CachedCatalog&)) {
  std::optional<CachedCatalog> cached = loadCatalog(file);
  if (!cached) throw std::runtime_error("the cache file does not load");
  change(*cached);
  writeFile(file, catalogText(*cached));
}

// Returns a reference into the catalog, so a change made through it reaches the file that rewrite
// writes. It asks for a recorded run as well, because callers use run without a check, and it
// throws when no filter fits rather than let a damage change nothing.
LearntFilter& withDialog(CachedCatalog& cached) {
  for (LearntFilter& l : cached.learnt) {
    if (l.hasDialog && l.run) return l;
  }
  throw std::runtime_error("no filter with a dialog");
}

const Damage kDamages[] = {
    {"missing", [](const std::filesystem::path& f) { std::filesystem::remove(f); }},
    {"empty", [](const std::filesystem::path& f) { writeFile(f, ""); }},
    {"cut in half",
     [](const std::filesystem::path& f) {
       const std::string text = readFile(f);
       writeFile(f, text.substr(0, text.size() / 2));
     }},
    {"one byte changed",
     [](const std::filesystem::path& f) {
       // The searched text is 9 characters long, so this hits the first character of a range's
       // minimum. Flipping the lowest bit turns a digit into another digit, 5 into 4 for example,
       // which leaves valid text with a wrong number that the hash in the header has to catch.
       std::string text = readFile(f);
       text[text.find("\"range\":[") + 9] ^= 1;
       writeFile(f, text);
     }},
    {"not a catalog", [](const std::filesystem::path& f) { writeFile(f, "{\"filters\": []}\n"); }},
    {"for other plug-in contents",
     [](const std::filesystem::path& f) {
       // Changing the time alone would not make the file stale: a plug-in that was only touched
       // keeps its catalog as long as its contents hash the same. So the hash is changed with it.
       rewrite(f, [](CachedCatalog& c) {
         c.plugin.modified += 1;
         c.plugin.hash ^= 1;
       });
     }},
    {"for another program", [](const std::filesystem::path& f) { rewrite(f, [](CachedCatalog& c) { c.program.size += 1; }); }},
    {"a filter the plug-in does not have",
     [](const std::filesystem::path& f) { rewrite(f, [](CachedCatalog& c) { c.learnt.back().filter += " two"; }); }},
    {"a filter left out",
     [](const std::filesystem::path& f) { rewrite(f, [](CachedCatalog& c) { c.learnt.pop_back(); }); }},
    {"a run with a key the event does not declare",
     [](const std::filesystem::path& f) {
       // The added value is well formed, so reading the text does not refuse it. It is wrong only
       // when compared with the parameters that the plug-in declares for the event.
       rewrite(f, [](CachedCatalog& c) { withDialog(c).run->values.emplace_back(0x7A7A7A7A, actions::Value::integer(1)); });
     }},
    {"a run of another type",
     [](const std::filesystem::path& f) {
       rewrite(f, [](CachedCatalog& c) {
         for (auto& [key, value] : withDialog(c).run->values) value = actions::Value::boolean(true);
       });
     }},
    {"a dialog's offers left out",
     [](const std::filesystem::path& f) { rewrite(f, [](CachedCatalog& c) { withDialog(c).offers.reset(); }); }},
};

TEST(CatalogCache, AStaleOrDamagedFileIsLearntAgainAndWrittenAnew) {
  const ScratchFolder scratch;
  const std::filesystem::path cache = scratch / "tarquel";
  ASSERT_TRUE(runWithCache(kPlugins, cache).learnt);
  const std::filesystem::path file = onlyFile(cache);
  // Kept as the measure for each file written anew. The comparison covers the stamps of program
  // and plug-in too, and these stay the same because the test touches neither.
  const std::optional<CachedCatalog> good = loadCatalog(file);
  ASSERT_TRUE(good);
  // Each round leaves a good file behind for the next one to damage, so the entries do not build
  // on each other. The last check of a round runs the tool once more, to show that the new file is
  // taken and not just present.
  for (const Damage& damage : kDamages) {
    damage.apply(file);
    const Outcome outcome = runWithCache(kPlugins, cache);
    EXPECT_TRUE(outcome.learnt) << damage.name << ": taken from the cache";
    EXPECT_EQ(outcome.catalog, learntByDialogs()) << damage.name;
    EXPECT_EQ(loadCatalog(file), good) << damage.name << ": not written anew";
    EXPECT_FALSE(runWithCache(kPlugins, cache).learnt) << damage.name << ": the file written anew is not taken";
  }
  // A folder in the file's place is not replaced: each run learns the catalog again.
  std::filesystem::remove(file);
  // A folder cannot be read as a cache file. The run has to go on without a cache and still give
  // the full catalog, and it must not remove what it finds there.
  std::filesystem::create_directory(file);
  const Outcome outcome = runWithCache(kPlugins, cache);
  EXPECT_TRUE(outcome.learnt);
  EXPECT_EQ(outcome.catalog, learntByDialogs());
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

// A plug-in file whose contents change is learnt again; one only touched (or copied over
// with the same bytes) keeps its catalog, under its new times.
TEST(CatalogCache, APluginIsLearntAgainWhenItsContentsChangeAndOnlyThen) {
  const ScratchFolder scratch;
  const std::filesystem::path plugins = scratch / "plugins";
  const std::filesystem::path cache = scratch / "tarquel";
  std::filesystem::create_directory(plugins);
  std::filesystem::path plugin;
  // Works on copies, since the test goes on to alter a plug-in. After the loop, plugin names the
  // last file copied, and that is the one touched and lengthened below.
  for (const auto& entry : std::filesystem::directory_iterator(kPlugins)) {
    if (entry.path().extension() != ".aip") continue;
    plugin = plugins / entry.path().filename();
    std::filesystem::copy_file(entry.path(), plugin);
  }
  ASSERT_TRUE(runWithCache(plugins, cache).learnt);
  ASSERT_FALSE(runWithCache(plugins, cache).learnt);

  // Five seconds is a step large enough to show even where file times are coarse.
  const auto touched = std::filesystem::last_write_time(plugin) + std::chrono::seconds(5);
  std::filesystem::last_write_time(plugin, touched);
  const Outcome same = runWithCache(plugins, cache);
  EXPECT_FALSE(same.learnt) << "a touched plug-in was learnt again";
  EXPECT_EQ(same.catalog, learntByDialogs());
  const std::optional<CachedCatalog> kept = loadCatalog(onlyFile(cache));
  ASSERT_TRUE(kept);
  // The cache file was brought up to date although nothing was learnt: it now holds the plug-in's
  // new time along with the old catalog.
  EXPECT_EQ(kept->plugin.modified, statusOf(plugin)->modified);

  // A byte more at the end: the code loads as before, but the file is another.
  {
    // Opened for appending, so the existing code stays in place. The file is closed before the
    // next run, which writes out the buffered byte; otherwise the plug-in could still look
    // unchanged.
    std::FILE* f = std::fopen(plugin.string().c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputc(0, f);
    std::fclose(f);
  }
  const Outcome changed = runWithCache(plugins, cache);
  EXPECT_TRUE(changed.learnt) << "a changed plug-in was taken from the cache";
  EXPECT_EQ(changed.catalog, learntByDialogs());
}

// --- the file's text

CachedCatalog sample() {
  // Builds a catalog from values that are easy to lose in text. The times have 19 digits, more
  // than a double holds exactly, one time is negative, and the plug-in's hash is too large for a
  // signed 64-bit integer. There are also a non-ASCII label, the largest float and a negative
  // zero.
  CachedCatalog c;
  c.program = {80000000, 1767000000123456789, 1767000000987654321, 2049, 131, 0};
  c.plugin = {3495600, -5, 7, 0, 1, 0xCDB0F4329D3675C4};
  std::map<uint32_t, DialogOffer> offers;
  offers[0x63726C6E] = {ValueRange{5, 500}, {}, {}, "Distance", 5, 0.01, std::nullopt};
  offers[0x63726369] = {std::nullopt,
                        {{"Spike", actions::Value::integer(2), 2}, {"Bump \xC3\xA9", actions::Value::integer(-7), 1}},
                        {{"Selected path", actions::Value::integer(8), 8}},
                        "",
                        21,
                        1,
                        std::nullopt};
  offers[0x6372736B] = {ValueRange{-0.1f, 3.4028234663852886e38}, {}, {}, "End", 37, 1, Condition{0x63727679, true}};
  c.learnt.push_back({"Tarquel crenellate", "Crenellate...",
                      actions::RecordedEvent{"ai_plugin_tarquel_crenellate", 3,
                                             {{0x66746C72, actions::Value::integer(2)},
                                              {0x63726C6E, actions::Value::real(50.25f, kActionUnitAngle)},
                                              {0x63726B78, actions::Value::real(-0.0f)},
                                              {0x63727679, actions::Value::boolean(true)}}},
                      true, offers});
  // This filter has an empty map of offers and a run without values, while the next has neither
  // offers nor a run. Reading back must keep empty and absent apart.
  c.learnt.push_back({"Tarquel reverse", "Reverse Path", actions::RecordedEvent{"ai_plugin_tarquel_reversepath", 0, {}},
                      false, std::map<uint32_t, DialogOffer>()});
  c.learnt.push_back({"Other nothing", "Nothing", std::nullopt, false, std::nullopt});
  return c;
}

TEST(CatalogCacheText, ReadsBackWhatItWroteExactly) {
  const CachedCatalog c = sample();
  const std::optional<CachedCatalog> back = parseCatalogText(catalogText(c));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
  // Negative zero equals positive zero, so the comparison above would pass had the sign been lost.
  // Index 2 is the value written as -0.0f in the sample.
  EXPECT_TRUE(std::signbit(std::get<float>(back->learnt[0].run->values[2].second.number)));
}

TEST(CatalogCacheText, NoPrefixAndNoChangedByteReadsBack) {
  const std::string text = catalogText(sample());
  // The loop stops one short of the full length, so it covers the empty text and each proper
  // prefix but not the whole text, which does read back.
  for (size_t n = 0; n < text.size(); ++n) EXPECT_FALSE(parseCatalogText(text.substr(0, n))) << n;
  std::mt19937 random(7);
  for (int i = 0; i < 500; ++i) {
    std::string changed = text;
    const size_t at = random() % text.size();
    // The mask lies between 1 and 255, never 0, so the byte always changes. The fixed seed gives
    // the same 500 changes in each run, and a failure can be repeated.
    changed[at] = static_cast<char>(changed[at] ^ (1 + random() % 255));
    EXPECT_FALSE(parseCatalogText(changed)) << "byte " << at;
  }
}

// A body with the header that matches it, so that only the reader's checks refuse it.
std::string withHeader(const std::string& body) {
  ContentHash hash;
  hash.add(body);
  // Room for 16 hex digits and the terminating zero. Small hashes are padded with zeros, and the
  // hash covers the body alone, not the header line.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash.value()));
  return std::string("tarquel catalog 3 ") + digits + "\n" + body;
}

TEST(CatalogCacheText, RefusesEveryFieldThatIsNotAsWritten) {
  const std::string stamps =
      R"("program": {"size": 1, "modified": 2, "changed": 3, "device": 4, "inode": 5},)"
      R"( "plugin": {"size": 1, "modified": 2, "changed": 3, "device": 4, "inode": 5, "hash": "00000000000000ff"},)";
  const auto filter = [&](const std::string& run, const std::string& offers) {
    return "{" + stamps + R"( "filters": [{"filter": "F", "title": "F...", "dialog": true, "run": )" + run +
           R"(, "offers": )" + offers + "}]}";
  };
  const std::string run = R"({"event": "e", "dialog": 3, "values": [[1, {"long": 2}]]})";
  const std::string rest = R"("selection": [], "item": 4, "scale": 1, "shownBy": 0, "when": null)";
  const auto offer = [&](const std::string& fields) { return "[{" + fields + ", " + rest + "}]"; };
  const std::string offers = offer(R"("key": 1, "label": "", "range": [0, 1], "choices": [])");
  // The unchanged pieces must be accepted first. Otherwise the refusals below could all come from
  // a mistake in these templates and would prove nothing about the field that each case alters.
  ASSERT_TRUE(parseCatalogText(withHeader(filter(run, offers))));

  // Puts one value into an otherwise good run. The cases sit just past a limit: 2147483648 is one
  // more than a 32-bit signed integer holds, 1e39 is beyond the largest float, and 0.1 is refused
  // because no float has exactly the value that is read from it.
  const auto withValue = [&](const std::string& value) {
    return filter(R"({"event": "e", "dialog": 3, "values": [[1, )" + value + "]]}", offers);
  };
  // Most cases change one thing in the accepted body. The key 4294967296 is one more than 32
  // unsigned bits hold, the range [1, 0] runs backwards, and two cases repeat an offer's key or a
  // filter's name. The replacements with 9 and 18 characters swap the program's size and the
  // plug-in's hash for ones written wrongly.
  const std::string refused[] = {
      "",
      "[]",
      "{" + stamps + R"( "filters": {}})",
      "{" + stamps + R"( "filters": [null]})",
      filter(run, offers) + "]",
      std::string(filter(run, offers)).replace(filter(run, offers).find("\"size\": 1"), 9, "\"size\": -1"),
      std::string(filter(run, offers)).replace(filter(run, offers).find("\"00000000000000ff\""), 18, "\"ff\""),
      filter(R"({"event": 5, "dialog": 3, "values": []})", offers),
      filter(R"({"event": "e", "dialog": 3000000000, "values": []})", offers),
      filter(R"({"event": "e", "dialog": 3, "values": [[4294967296, {"long": 2}]]})", offers),
      filter(R"({"event": "e", "dialog": 3, "values": [[1]]})", offers),
      withValue(R"({"long": 2147483648})"),
      withValue(R"({"long": 1.5})"),
      withValue(R"({"real": 0.1})"),
      withValue(R"({"real": 1e39})"),
      withValue(R"({"real": 1, "unit": 5})"),
      withValue(R"({"real": 1, "size": 5})"),
      withValue(R"({"bool": 1})"),
      withValue(R"({"long": 1, "bool": true})"),
      withValue(R"({})"),
      filter(run, offer(R"("key": 1, "label": "", "range": [1, 0], "choices": [])")),
      filter(run, offer(R"("key": 1, "label": "", "range": [0], "choices": [])")),
      filter(run, offer(R"("key": 1, "label": "", "range": null, "choices": [{"text": "a"}])")),
      filter(run, offer(R"("key": 1, "label": "", "range": null, "choices": [{"text": "a", "value": {"long": 1}}])")),
      filter(run, "[{" + std::string(R"("key": 1, "label": "", "range": null, "choices": [], )") + rest + "}, {" +
                      R"("key": 1, "label": "", "range": null, "choices": [], )" + rest + "}]"),
      filter(run, R"([{"key": 1, "label": "", "range": null, "choices": []}])"),
      filter(run, R"([{"key": 1, "label": "", "range": null, "choices": [], "selection": [], "item": 4, "scale": 1,)"
                  R"( "shownBy": 0, "when": {"key": 2}}])"),
      filter(run, R"([{"key": 1, "label": "", "range": null, "choices": [], "selection": [], "item": 4, "scale": 1,)"
                  R"( "shownBy": "9", "when": null}])"),
      filter(run, R"({"key": 1})"),
      "{" + stamps + R"( "filters": [{"filter": "F", "title": "F", "dialog": true, "run": null, "offers": null},)" +
          R"( {"filter": "F", "title": "F", "dialog": true, "run": null, "offers": null}]})",
      // Nested as deep as a file of the largest size a catalog is read at.
      std::string(1 << 20, '['),
      std::string(1 << 19, '[') + std::string(1 << 19, ']'),
  };
  // The last two bodies open 1048576 and 524288 brackets, the second closing them all again. The
  // reader has to return a refusal for them; one call per level without a limit could exhaust the
  // stack and end the test program.
  for (const std::string& body : refused) EXPECT_FALSE(parseCatalogText(withHeader(body))) << body;
}

// The hash is XXH64's: its published values, whatever the parts the bytes come in.
TEST(FileContentHash, IsXxh64InAnyParts) {
  // The third text has 39 bytes and so passes through XXH64's 32-byte block step as well as its
  // handling of the rest. The two shorter ones never fill a block.
  const std::pair<std::string, uint64_t> known[] = {{"", 0xEF46DB3751D8E999},
                                                   {"abc", 0x44BC2CF5AD770999},
                                                   {"Nobody inspects the spammish repetition", 0xFBCEA83C8A378BF1}};
  for (const auto& [text, value] : known) {
    ContentHash hash;
    hash.add(text);
    EXPECT_EQ(hash.value(), value) << text;
  }
  std::mt19937 random(11);
  std::string bytes(1000, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  // The sizes lie on and around multiples of 32, where a mistake in carrying a partly filled block
  // from one add to the next would show.
  for (size_t size : {0, 1, 31, 32, 33, 63, 64, 100, 1000}) {
    ContentHash whole;
    whole.add(std::string_view(bytes).substr(0, size));
    for (int trial = 0; trial < 20; ++trial) {
      ContentHash parts;
      for (size_t at = 0; at < size;) {
        // A part has 0 to 39 bytes, so some calls add nothing, some stay inside a block and some
        // cross its edge. An empty part leaves the position where it is and the loop simply draws
        // again.
        const size_t part = std::min<size_t>(size - at, random() % 40);
        parts.add(std::string_view(bytes).substr(at, part));
        at += part;
      }
      EXPECT_EQ(parts.value(), whole.value()) << size;
    }
  }
}

}  // namespace
}  // namespace tarquel::cli::testing
