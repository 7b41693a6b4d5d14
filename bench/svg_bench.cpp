// Loading and saving an SVG document of 10,000 paths of 100 anchors each, in 100 groups with
// transforms: the time of each step and the peak memory of the process. Then reading drawings
// that cost much for their size, N bytes each, whose time is linear in N (a steady rate of
// bytes per second across the sizes): entities used in every element, ampersands that begin no
// reference, .svgz files, and bombs of entities and of gzip, which are refused.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/svg/atomic_write.h"
#include "platform/svg/gzip.h"
#include "platform/svg/svg_file.h"
#include "tests/svg/gzip_bomb.h"

namespace {

using tarquel::svg::ShapeEdit;
using tarquel::svg::SvgError;
using tarquel::svg::SvgFile;

// These multiply to 100 x 100 = 10,000 shapes and 1,000,000 cubics. The generator and
// checkDocument share them, so a changed size stays consistent between the two.
constexpr int kGroups = 100;
constexpr int kPathsPerGroup = 100;
constexpr int kAnchors = 100;

// Each call advances the shared generator, so adding or dropping a call changes the numbers drawn
// after it.
std::string number(std::mt19937& random, double lo, double hi) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", std::uniform_real_distribution<double>(lo, hi)(random));
  return buffer;
}

// The same document for every run: a closed path of 100 cubics per element.
std::string generateDocument() {
  std::mt19937 random(20240521);
  std::string text = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "viewBox=\"0 0 1000 1000\">\n";
  for (int g = 0; g < kGroups; ++g) {
    text += "  <g id=\"layer" + std::to_string(g) + "\" transform=\"translate(" +
            number(random, 0, 500) + " " + number(random, 0, 500) + ") rotate(" +
            number(random, -30, 30) + ")\">\n";
    for (int p = 0; p < kPathsPerGroup; ++p) {
      // Kept as text so that the last cubic can repeat it digit for digit; a second draw would
      // leave the path's ends apart.
      const std::string start = number(random, 0, 500) + "," + number(random, 0, 500);
      // The id counts on across groups: path 5 of group 2 is p205.
      text += "    <path id=\"p" + std::to_string(g * kPathsPerGroup + p) +
              "\" style=\"fill:none;stroke:#000\" d=\"M " + start;
      // The last cubic returns to the start, which then counts once.
      for (int a = 1; a <= kAnchors; ++a) {
        // Two control points and an end point follow each C. M and the 100 end points name 101
        // points, of which the last equals the first: hence the 100 segments that checkDocument
        // expects.
        text += " C";
        for (int k = 0; k < 2; ++k)
          text += " " + number(random, 0, 500) + "," + number(random, 0, 500);
        text += " " + (a == kAnchors ? start : number(random, 0, 500) + "," + number(random, 0, 500));
      }
      text += " Z\"/>\n";
    }
    text += "  </g>\n";
  }
  text += "</svg>\n";
  return text;
}

// Every shape written back with the geometry it was read with.
std::vector<ShapeEdit> editEverything(const SvgFile& file) {
  // Index i ties an edit to its shape's place in shapes(). Reserving spares the vector from
  // regrowing, which counts where BM_LoadAndSaveEveryShape times this call.
  std::vector<ShapeEdit> edits;
  edits.reserve(file.shapes().size());
  for (size_t i = 0; i < file.shapes().size(); ++i) edits.push_back({i, file.shapes()[i].subpaths});
  return edits;
}

// Throwing leaves the constructor of Files unfinished, so no benchmark goes on to time a wrong
// document.
void check(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(std::string("svg_bench: ") + what);
}

// A loaded document holds 10,000 closed paths of 100 anchors; its saved form reads back alike.
void checkDocument(const SvgFile& file) {
  check(file.shapes().size() == kGroups * kPathsPerGroup, "wrong number of shapes");
  // The size is tested first, so subpaths[0] is read only when it exists.
  for (const auto& shape : file.shapes())
    check(shape.subpaths.size() == 1 && shape.subpaths[0].closed &&
              shape.subpaths[0].segments.size() == kAnchors,
          "wrong geometry");
}

// Owns the temporary folder that the benchmarks read from and write to. The process id in its name
// keeps simultaneous runs apart.
class Files {
public:
  Files() {
    folder_ = std::filesystem::temp_directory_path() / ("tarquel-svg-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    input_ = folder_ / "input.svg";
    output_ = folder_ / "output.svg";
    tarquel::svg::writeFileAtomically(input_, generateDocument());
    const SvgFile file = SvgFile::load(input_);
    checkDocument(file);
    // The round trip stays in memory: "saved.svg" is only the name handed to the parser, and
    // nothing is written under it here.
    checkDocument(SvgFile::parse(file.write(editEverything(file), {}), "saved.svg"));
  }
  ~Files() { std::filesystem::remove_all(folder_); }
  const std::filesystem::path& input() const { return input_; }
  const std::filesystem::path& output() const { return output_; }

private:
  std::filesystem::path folder_, input_, output_;
};

// Built on the first call and shared from then on, since the library may call a benchmark function
// several times. Call it before the timed loop, or generating and checking the document would be
// measured too.
const Files& files() {
  static const Files f;
  return f;
}

// The figure is the highest the process has reached so far, setup included, and it never falls. A
// benchmark run after a hungrier one therefore reports at least that one's peak; run one alone to
// compare.
void reportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;  // maxrss is in KiB
}

// The file is destroyed inside the loop, so freeing the document is part of the time.
void BM_Load(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    const SvgFile file = SvgFile::load(f.input());
    benchmark::DoNotOptimize(file.shapes().data());
  }
  reportPeakMemory(state);
}

// Loading and building the edits happen once, outside the loop; the time covers producing the text
// and replacing the output file.
void BM_SaveEveryShape(benchmark::State& state) {
  const Files& f = files();
  const SvgFile file = SvgFile::load(f.input());
  const std::vector<ShapeEdit> edits = editEverything(file);
  for (auto _ : state) tarquel::svg::writeFileAtomically(f.output(), file.write(edits, {}));
  reportPeakMemory(state);
}

// Nothing is carried over between iterations: each one loads, builds its edits, writes and frees
// the document.
void BM_LoadAndSaveEveryShape(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    const SvgFile file = SvgFile::load(f.input());
    tarquel::svg::writeFileAtomically(f.output(), file.write(editEverything(file), {}));
  }
  reportPeakMemory(state);
}

constexpr const char* kRoot = "<svg xmlns=\"&ns_svg;\" viewBox=\"0 0 1000 1000\">\n";
constexpr const char* kDtd =
    "<!DOCTYPE svg [\n<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
    "<!ENTITY st0 \"fill:none;stroke:#000000;stroke-width:0.5;stroke-miterlimit:10;\">\n]>\n";

// Paths whose style is an entity, as a drawing program exports them, in about kib KiB.
std::string entityStyles(int64_t kib) {
  std::string text = std::string(kDtd) + kRoot;
  for (int i = 0; text.size() < static_cast<size_t>(kib) << 10; ++i)
    text += "<path style=\"&st0;\" d=\"M" + std::to_string(i % 1000) + ",10 L20,30\"/>\n";
  return text + "</svg>\n";
}

// Reads text (as file) each time, after checking that check holds for what it reads.
template <class Check>
void readEach(benchmark::State& state, const std::string& text, Check check) {
  check(SvgFile::parse(text, "bench.svg"));
  for (auto _ : state) {
    const SvgFile file = SvgFile::parse(text, "bench.svg");
    benchmark::DoNotOptimize(file.shapes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Refuses text each time, after checking that it is refused for the reason expected.
void refuseEach(benchmark::State& state, const std::string& text, const std::string& reason) {
  const auto refusal = [&]() -> std::string {
    try {
      SvgFile::parse(text, "bench.svg");
    } catch (const SvgError& e) {
      return e.what();
    }
    return "";
  };
  check(refusal().find(reason) != std::string::npos, "a bomb is not refused for its bound");
  for (auto _ : state) benchmark::DoNotOptimize(refusal());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_ReadEntityStyles(benchmark::State& state) {
  const std::string text = entityStyles(state.range(0));
  readEach(state, text, [](const SvgFile& file) {
    check(!file.shapes().empty() && file.shapes().size() == file.layout().origins.size(), "no paths read");
  });
}

// One attribute of ampersands in a drawing that declares entities.
void BM_ReadBareAmpersands(benchmark::State& state) {
  const std::string ampersands(static_cast<size_t>(state.range(0)) << 10, '&');
  const std::string text = std::string(kDtd) + kRoot + "<path id=\"" + ampersands + "\" d=\"M 0 0\"/></svg>\n";
  readEach(state, text, [&](const SvgFile& file) {
    check(file.shapes().size() == 1 && file.shapes()[0].id == ampersands, "the ampersands not read as written");
  });
}

// An entity of 1,000,000 bytes (within the bound of one value) used in one attribute each of
// many elements, in about kib KiB: refused once the document's bound of replacement text is
// passed, whatever its size.
void BM_RefuseEntityBomb(benchmark::State& state) {
  std::string text = "<!DOCTYPE svg [<!ENTITY e0 '" + std::string(1000, 'x') + "'>";
  for (int level = 1; level <= 3; ++level) {
    text += "<!ENTITY e" + std::to_string(level) + " '";
    for (int i = 0; i < 10; ++i) text += "&e" + std::to_string(level - 1) + ";";
    text += "'>";
  }
  text += "]><svg xmlns='http://www.w3.org/2000/svg'>";
  while (text.size() < static_cast<size_t>(state.range(0)) << 10) text += "<g class='&e3;'/>";
  refuseEach(state, text + "</svg>", "entities expand to more than 16 MiB of text in the document");
}

// The entity styles' drawing as .svgz.
void BM_ReadSvgz(benchmark::State& state) {
  const std::string packed = tarquel::svg::gzip(entityStyles(state.range(0)));
  readEach(state, packed, [](const SvgFile& file) { check(file.packed() && !file.shapes().empty(), "not read"); });
}

// A gzip file of about kib KiB that unpacks to 1032 times as much, its trailer saying so:
// refused once it has unpacked to 256 times its size, holding no more than a window.
void BM_RefuseGzipBomb(benchmark::State& state) {
  const std::string prefix = "<svg xmlns='http://www.w3.org/2000/svg'><!--";
  const size_t matches = static_cast<size_t>(state.range(0)) << 12;  // 4 for each byte
  const auto says = static_cast<uint32_t>(tarquel::svg::testing::gzipBombSize(prefix, matches, "--></svg>"));
  refuseEach(state, tarquel::svg::testing::gzipBomb(prefix, matches, "--></svg>", says), "the most read from");
}

}  // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEveryShape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSaveEveryShape)->Unit(benchmark::kMillisecond);
// The argument: the input's size in KiB.
BENCHMARK(BM_ReadEntityStyles)->Arg(1 << 10)->Arg(4 << 10)->Arg(16 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBareAmpersands)->Arg(1 << 10)->Arg(4 << 10)->Arg(16 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseEntityBomb)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSvgz)->Arg(1 << 10)->Arg(4 << 10)->Arg(16 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefuseGzipBomb)->Arg(64)->Arg(256)->Arg(1 << 10)->Unit(benchmark::kMillisecond);
