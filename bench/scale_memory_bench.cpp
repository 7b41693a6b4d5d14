// Memory and time of large drawings. ReverseSmallPaths runs `tarquel run reverse-path` as a
// child process on a drawing of a million small closed paths (29 MB, seeded) and reports its
// peak resident memory, in all and per byte of the drawing, with the time of the whole run.
// ReadDrawing reads a drawing as every command does before it filters and reports the peak of
// the memory allocated while it does, per byte of the drawing: parsing the file (its text
// included), and opening it (the file parsed, its shapes made the document's paths, every path
// selected). For the million small paths and for the drawings of the test corpus.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/host/svg_bridge.h"
#include "platform/svg/svg_file.h"

extern char** environ;

// ---- every allocation of the process counted: the bytes live now, and the most there were

namespace {

std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

void* counted(void* p) {
  if (p == nullptr) return p;
  const size_t size = malloc_usable_size(p);
  const size_t live = gLive.fetch_add(size) + size;
  size_t peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void uncounted(void* p) {
  if (p == nullptr) return;
  gLive.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

void* allocate(size_t size) {
  void* p = counted(std::malloc(size == 0 ? 1 : size));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* allocateAligned(size_t size, std::align_val_t alignment) {
  const size_t a = static_cast<size_t>(alignment);
  void* p = counted(std::aligned_alloc(a, (size + a - 1) / a * a));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// pugixml allocates through functions of its own.
void* pugiAllocate(size_t size) { return counted(std::malloc(size)); }

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void* operator new(size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, size_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t) noexcept { uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::align_val_t) noexcept { uncounted(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { uncounted(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { uncounted(p); }

namespace {

using namespace tarquel;

constexpr int kSmallPaths = 1'000'000;

void require(bool condition, const std::string& what) {
  if (!condition) {
    std::fprintf(stderr, "scale_memory_bench: %s\n", what.c_str());
    std::exit(1);
  }
}

// A million closed squares of side 5 at seeded places, as a drawing editor writes them.
const std::string& smallPaths() {
  static const std::string text = [] {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> place(0, 990);
    std::string t = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1000 1000\">\n";
    t.reserve(30'000'000);
    for (int i = 0; i < kSmallPaths; ++i) {
      const int x = place(random);
      const int y = place(random);
      t += "<path d=\"M" + std::to_string(x) + "," + std::to_string(y) + "h5v5h-5z\"/>\n";
    }
    return t + "</svg>\n";
  }();
  return text;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  require(static_cast<bool>(in), "cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The peak of the memory allocated since the last mark, the live memory at the mark counted
// as none.
class PeakSince {
 public:
  PeakSince() { mark(); }
  void mark() {
    base_ = gLive.load();
    gPeak.store(base_);
  }
  size_t peak() const { return gPeak.load() - base_; }

 private:
  size_t base_ = 0;
};

// What reading a drawing took at its peak: the file parsed (its text included), and then its
// shapes made a document's paths, every one selected, with the file kept.
struct ReadPeaks {
  size_t paths = 0;
  size_t parse = 0;
  size_t open = 0;
};

ReadPeaks readAndSelect(const std::string& text) {
  ReadPeaks peaks;
  PeakSince since;
  const svg::SvgFile file = svg::SvgFile::parse(text, "drawing.svg");
  peaks.parse = since.peak();
  host::SvgBridge::Imported imported = host::SvgBridge::import(file, true);
  peaks.paths = imported.document.paths().size();
  peaks.open = since.peak();
  return peaks;
}

void readDrawing(benchmark::State& state, const std::string& text, size_t paths) {
  require(readAndSelect(text).paths == paths, "a drawing gave another number of paths");
  ReadPeaks peaks;
  for (auto _ : state) peaks = readAndSelect(text);
  const double bytes = static_cast<double>(text.size());
  state.counters["bytes"] = bytes;
  state.counters["parse_per_byte"] = static_cast<double>(peaks.parse) / bytes;
  state.counters["open_MB"] = static_cast<double>(peaks.open) / 1e6;
  state.counters["open_per_byte"] = static_cast<double>(peaks.open) / bytes;
}

void readSmallPaths(benchmark::State& state) { readDrawing(state, smallPaths(), kSmallPaths); }

// A benchmark for each drawing of the corpus.
void registerCorpus() {
  for (const char* name : {"adwaita-applications-graphics-symbolic.svg", "flow-go.svg", "glass.svg", "i18n.svg",
                           "markers.svg", "text-on-path.svg"}) {
    const std::string text = readFile(std::filesystem::path(TARQUEL_CORPUS) / name);
    const size_t paths = readAndSelect(text).paths;
    require(paths > 0, std::string(name) + " gave no path");
    benchmark::RegisterBenchmark((std::string("ReadDrawing/") + name).c_str(),
                                 [text, paths](benchmark::State& state) { readDrawing(state, text, paths); })
        ->Unit(benchmark::kMillisecond);
  }
}

// ---- the whole run of the tool, in a process of its own

struct ChildRun {
  int status;
  double seconds;
  long peakKilobytes;
};

ChildRun runTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto started = std::chrono::steady_clock::now();
  pid_t pid = 0;
  require(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0, "cannot start " + args[0]);
  int status = 0;
  rusage usage{};
  require(wait4(pid, &status, 0, &usage) == pid, "cannot wait for " + args[0]);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  return {status, took.count(), usage.ru_maxrss};
}

void reverseSmallPaths(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarquel_scale_memory_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path in = folder / "small_paths.svg";
  const std::filesystem::path out = folder / "reversed.svg";
  std::ofstream(in, std::ios::binary) << smallPaths();
  const std::vector<std::string> args = {TARQUEL_PROGRAM, "run", "reverse-path", in.string(), "-o", out.string()};

  const ChildRun first = runTool(args);
  require(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0, "tarquel run reverse-path failed");
  const svg::SvgFile reversed = svg::SvgFile::load(out);
  require(reversed.shapes().size() == kSmallPaths && reversed.text() != smallPaths(),
          "tarquel run reverse-path did not write every path reversed");

  ChildRun run{};
  for (auto _ : state) {
    run = runTool(args);
    state.SetIterationTime(run.seconds);
  }
  std::filesystem::remove_all(folder);
  state.counters["bytes"] = static_cast<double>(smallPaths().size());
  state.counters["peak_rss_MB"] = static_cast<double>(run.peakKilobytes) / 1e3;
  state.counters["rss_per_byte"] = static_cast<double>(run.peakKilobytes) * 1e3 / static_cast<double>(smallPaths().size());
}

}  // namespace

BENCHMARK(reverseSmallPaths)->Name("ReverseSmallPaths/1000000")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(readSmallPaths)->Name("ReadDrawing/small_paths_1000000")->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  pugi::set_memory_management_functions(pugiAllocate, uncounted);
  registerCorpus();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
