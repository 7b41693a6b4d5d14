// Loading and saving an SVG document of 10,000 paths of 100 anchors each, in 100 groups with
// transforms: the time of each step and the peak memory of the process.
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
#include "platform/svg/svg_file.h"

namespace {

using tarquel::svg::ShapeEdit;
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

}  // namespace

BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveEveryShape)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndSaveEveryShape)->Unit(benchmark::kMillisecond);
