#include "apps/tarquel/dialog_ranges.h"

#include <algorithm>
#include <iterator>

namespace tarquel::cli {

namespace {
// The edit fields' ranges where slider and edit field differ (Smooth's slider stops at 1,
// Roughen's detail slider starts at 0.5 by its formula); popups and radio buttons by their
// entries.
constexpr DialogRange kRanges[] = {
    {"simplify", "smpe", 1, 25},
    {"crenellate", "crci", 1, 8},
    {"crenellate", "crln", 5, 500},
    {"crenellate", "crsx", 0, 2},
    {"crenellate", "crsy", -250, 250},
    {"crenellate", "crkx", -2, 2},
    {"crenellate", "crox", -0.5, 0.5},
    {"crenellate", "crsm", 1, 2},
    {"crenellate", "crmi", 0, 500},
    {"crenellate", "crxe", 0, 2},
    {"crenellate", "crye", -250, 250},
    {"crenellate", "crke", -2, 2},
    {"roulette", "rosz", 10, 500},
    {"roulette", "roci", 1, 3},
    {"roulette", "ropl", 0, 1},
    {"roulette", "ropx", -1, 1},
    {"roulette", "ropy", -1, 1},
    {"roulette", "rore", 1, 10},
    {"roulette", "rosp", 0, 1},
    {"smooth", "smth", 0, 100},
    {"straighten", "stdg", 0, 100},
    {"roughen", "pnsz", 0, 200},
    {"roughen", "pndt", 0.5, 50},
    {"roughen", "pnat", 1, 3},
    {"roughen", "pnoa", 0, 180},
};
}  // namespace

std::span<const DialogRange> dialogRanges() { return kRanges; }

const DialogRange* dialogRange(std::string_view filter, std::string_view key) {
  const auto it = std::find_if(std::begin(kRanges), std::end(kRanges),
                               [&](const DialogRange& r) { return r.filter == filter && r.key == key; });
  return it == std::end(kRanges) ? nullptr : &*it;
}

}  // namespace tarquel::cli
