// What the tool learnt of a plug-in file, kept between runs so that a run need not learn it
// again: one file per program and plug-in in the cache folder (cache_files.h), written whole
// or not at all.
//
// The file is a line "tarquel catalog 3 HASH", HASH the contentHash of the rest in 16 hex
// digits, then JSON:
//   {"program": {"size": 80000000, "modified": 1767000000123456789, "changed": ..., "device": ...,
//                "inode": ...},
//    "plugin": {"size": 3495600, ..., "hash": "cdb0f4329d3675c4"},
//    "filters": [{"filter": "Tarquel crenellate", "title": "Crenellate...", "dialog": true,
//                 "run": {"event": "ai_plugin_tarquel_crenellate", "dialog": 3,
//                         "values": [[1718383730, {"long": 2}], [1668443246, {"real": 50}]]},
//                 "offers": [{"key": 1668443246, "label": "", "range": [5, 500], "choices": [],
//                             "selection": [], "item": 5, "scale": 1, "when": null}]},
//                ...]}
// Keys are numbers; a value is {"long": N}, {"real": X} or {"real": X, "unit": CODE}, or
// {"bool": B}; a choice is {"text": T, "value": V, "entry": N}; "when" is null or
// {"key": K, "on": B}; "run" and "offers" are null where nothing was learnt. A file of another
// version is not read, so that what it lacks is learnt again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/common/file_stamp.h"
#include "apps/tarquel/catalog/catalog.h"

namespace tarquel::cli {

// What a cache file holds: the stamps of the files it was learnt from, taken before the
// plug-in was loaded, and what was learnt.
struct CachedCatalog {
  FileStamp program;  // without a hash
  FileStamp plugin;
  std::vector<LearntFilter> learnt;

  friend bool operator==(const CachedCatalog&, const CachedCatalog&) = default;
};

// The file in folder for the plug-in file as the program at that path loads it.
std::filesystem::path catalogFile(const std::filesystem::path& folder, const std::filesystem::path& program,
                                  const std::filesystem::path& plugin);

// The text of a cache file. Throws nlohmann::json::exception for a text that a file cannot
// hold (one that is not UTF-8).
std::string catalogText(const CachedCatalog& cached);

// What the text holds, as catalogText wrote it; nullopt for any other text: another format,
// a hash that does not match, or a field that is missing, of the wrong kind or out of its
// range. Never throws for the text.
std::optional<CachedCatalog> parseCatalogText(std::string_view text);

// What the file holds (parseCatalogText); nullopt when it is missing, not a regular file,
// larger than any catalog or cannot be read.
std::optional<CachedCatalog> loadCatalog(const std::filesystem::path& file);

// Writes the file atomically (platform/svg/atomic_write.h), readable by its owner only;
// false when it cannot be written, the cache left as it was.
bool saveCatalog(const std::filesystem::path& file, const CachedCatalog& cached);

}  // namespace tarquel::cli
