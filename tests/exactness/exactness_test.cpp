// Every filter at its defaults, run from the menu of the host with the built plug-in loaded, on
// fixture drawings: the bundled demo, the real-world drawings of tests/svg/fixtures, a long
// ring, the demo with only some anchors selected, and a drawing whose runs fail part of the
// way (a result too long to be written, a shape too small to roll). Each run's document and
// alerts are hashed byte for byte and compared with the hash recorded in golden.txt, once with
// one worker thread and once with many: computing paths in parallel, or any change to the
// geometry core, must not change a single bit of any result, nor which alerts are shown in
// which order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/svg/svg_file.h"
#include "tests/support/host_with_dialogs.h"

namespace tarquel {
namespace {

const std::filesystem::path kSource = TARQUEL_SOURCE_DIR;

// The menu names of the seven filters.
const char* const kFilters[] = {"Tarquel straighten", "Tarquel simplify",   "Tarquel crenellate",
                                "Tarquel roulette",   "Tarquel smooth",     "Tarquel reverse path",
                                "Tarquel polar noise"};

// A drawing: the anchors of each path, its closed flag and the states of its anchors (empty:
// selected as a whole).
struct FixturePath {
  std::vector<HostPathSegment> anchors;
  bool closed = false;
  std::vector<int16_t> states;
};
using Drawing = std::vector<FixturePath>;

Drawing fromSvg(const std::filesystem::path& file) {
  Drawing drawing;
  const svg::SvgFile svgFile = svg::SvgFile::load(file);
  for (const svg::Shape& shape : svgFile.shapes()) {
    for (const svg::Subpath& s : shape.subpaths) drawing.push_back({{s.segments.begin(), s.segments.end()}, s.closed, {}});
  }
  return drawing;
}

HostPathSegment smoothAnchor(double x, double y, double hx, double hy) {
  const HostPoint p{float(x), float(y)};
  return {p, {float(x - hx), float(y - hy)}, {float(x + hx), float(y + hy)}, 0};
}

// A closed ring of n smooth curves about 10 units long, wobbling in and out. Its numbers are
// snapped to 1/1024 so that the ring is the same wherever the C library's sine and cosine
// differ in their last bit (as Linux's and Windows' do).
FixturePath ring(int32_t n) {
  const double radius = n * 10 / (2 * M_PI);
  const auto snap = [](double v) { return std::round(v * 1024) / 1024; };
  FixturePath path;
  path.closed = true;
  for (int32_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = radius + 1.5 * std::sin(i * 0.37);
    const double step = 10.0 / 3;  // handles a third of the curve long, along the circle
    path.anchors.push_back(smoothAnchor(snap(r * std::cos(a)), snap(r * std::sin(a)), snap(-step * std::sin(a)),
                                        snap(step * std::cos(a))));
  }
  return path;
}

// An open zigzag of n straight pieces, 9 units across and 7 up and down.
FixturePath zigzag(int32_t n, double y0) {
  FixturePath path;
  for (int32_t i = 0; i <= n; ++i) path.anchors.push_back(smoothAnchor(9.0 * i, y0 + (i % 2) * 7, 0, 0));
  return path;
}

// An open wave of n smooth curves.
FixturePath wave(int32_t n, double y0) {
  FixturePath path;
  for (int32_t i = 0; i <= n; ++i) path.anchors.push_back(smoothAnchor(12.0 * i, y0 + 20 * std::sin(i * 0.6), 4, 12 * std::cos(i * 0.6)));
  return path;
}

// A closed square of side 1: too short to roll a shape along.
FixturePath tinySquare(double x, double y) {
  FixturePath path;
  path.closed = true;
  for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) path.anchors.push_back(smoothAnchor(x + dx, y + dy, 0, 0));
  return path;
}

Drawing partlySelected(Drawing drawing) {
  // Anchors, single handles, both handles and nothing, in an order that leaves selected runs of
  // every length between unselected stretches.
  static constexpr int16_t kPattern[] = {1, 1, 0, 1, 3, 2, 1, 4, 1, 1, 1, 0, 0, 1};
  for (FixturePath& p : drawing) {
    for (size_t i = 0; i < p.anchors.size(); ++i) p.states.push_back(kPattern[i % std::size(kPattern)]);
  }
  return drawing;
}

struct Fixture {
  std::string name;
  std::function<Drawing()> drawing;
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

std::vector<Fixture> fixtures() {
  std::vector<Fixture> all = {
      {"demo", [] { return fromSvg(kSource / "examples/demo.svg"); }},
      {"demo_partly_selected", [] { return partlySelected(fromSvg(kSource / "examples/demo.svg")); }},
      {"ring_4000", [] { return Drawing{ring(4000)}; }},
      // The zigzag's results are too long for some filters; the tiny square fails Roulette.
      {"failing_paths", [] { return Drawing{wave(40, 0), zigzag(3000, 100), tinySquare(0, -50), wave(30, 200)}; }},
  };
  for (const auto& entry : std::filesystem::directory_iterator(kSource / "tests/svg/fixtures")) {
    if (entry.path().extension() != ".svg") continue;
    const std::filesystem::path file = entry.path();
    std::string name = file.stem().string();
    for (char& c : name) {
      if (c == '-') c = '_';
    }
    all.push_back({name, [file] { return fromSvg(file); }});
  }
  return all;
}

// FNV-1a, 64 bits.
class Hash {
 public:
  void add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ull;
  }
  template <typename T>
  void add(const T& v) {
    add(&v, sizeof v);
  }
  std::string hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
    return text;
  }

 private:
  uint64_t value_ = 0xcbf29ce484222325ull;
};

void setThreads(const char* count) {
#ifdef _WIN32
  _putenv_s("TARQUEL_THREADS", count);
#else
  setenv("TARQUEL_THREADS", count, 1);
#endif
}

// Runs the filter from the menu on the drawing, every path selected, with the plug-in's pool
// of that many threads, and hashes every path of the document and every alert afterwards.
std::string runHashed(const Drawing& drawing, const char* filter, const char* threads) {
  setThreads(threads);
  support::HostWithDialogs tarquel;  // every dialog accepted with its defaults (its preview has run by then)
  host::Host& host = tarquel.host;
  host.loadPlugin(TARQUEL_PLUGIN_FILE);
  host::Document& d = host.document();
  for (const FixturePath& p : drawing) {
    const HostArt art = d.newPath(d.firstArtOfLayer(0), true);
    d.setSegmentCount(art, static_cast<int32_t>(p.anchors.size()));
    d.setSegments(art, 0, p.anchors);
    d.setClosed(art, p.closed);
    for (size_t i = 0; i < p.states.size(); ++i) d.setSegmentState(art, static_cast<int32_t>(i), p.states[i]);
  }
  tarquel.front.shown.clear();
  const host::Filter* f = host.filters().find(filter);
  if (f == nullptr) return "no filter";
  const HostErr result = host.runFilter(f->handle);

  Hash hash;
  hash.add(result);
  for (const HostArt art : d.paths()) {
    const host::Art& a = d.art(art);
    hash.add(static_cast<uint8_t>(a.closed));
    hash.add(static_cast<uint32_t>(a.segments.size()));
    for (const HostPathSegment& s : a.segments) {
      for (float v : {s.p.x, s.p.y, s.in.x, s.in.y, s.out.x, s.out.y}) hash.add(v);
      hash.add(static_cast<uint8_t>(s.corner != 0));
    }
  }
  for (const std::string& alert : tarquel.front.shown) hash.add(alert.data(), alert.size());
  return hash.hex();
}

// golden.txt: "<fixture> <filter menu name> <hash>" a line.
std::map<std::string, std::string> golden() {
  std::map<std::string, std::string> hashes;
  std::ifstream in(kSource / "tests/exactness/golden.txt");
  for (std::string line; std::getline(in, line);) {
    const size_t space = line.rfind(' ');
    if (line.empty() || line[0] == '#' || space == std::string::npos) continue;
    hashes[line.substr(0, space)] = line.substr(space + 1);
  }
  return hashes;
}

class Exactness : public ::testing::TestWithParam<Fixture> {};

TEST_P(Exactness, EveryFilterGivesTheRecordedResultWithOneThreadAndWithMany) {
  const Fixture& fixture = GetParam();
  const Drawing drawing = fixture.drawing();
  ASSERT_FALSE(drawing.empty());
  const std::map<std::string, std::string> recorded = golden();
  for (const char* filter : kFilters) {
    const std::string key = fixture.name + " " + filter;
    const auto expected = recorded.find(key);
    const std::string one = runHashed(drawing, filter, "1");
    if (expected == recorded.end()) {
      ADD_FAILURE() << "golden.txt has no line for this run; with one thread it is:\n" << key << " " << one;
      continue;
    }
    EXPECT_EQ(one, expected->second) << key << ", one thread";
    EXPECT_EQ(runHashed(drawing, filter, "8"), expected->second) << key << ", eight threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, Exactness, ::testing::ValuesIn(fixtures()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tarquel
