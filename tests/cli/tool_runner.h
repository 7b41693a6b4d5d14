// Running the built tarquel program as a separate process, and the files the tests give it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tarquel::cli::testing {

struct ToolRun {
  int status = -1;  // the exit status; 128 + the signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs program with args, standard input empty, standard output and error read as they come,
// and waits for it: posix_spawn on POSIX, CreateProcessW on Windows (run_program_*.cpp).
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args);

// Runs the built tarquel with args.
inline ToolRun runTarquel(const std::vector<std::string>& args) { return runProgram(TARQUEL_PROGRAM, args); }

inline std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A new empty folder for one test, removed with it.
class ScratchFolder {
 public:
  ScratchFolder() {
    // A random name, created only when no such folder exists.
    std::random_device seed;
    for (int attempt = 0; path_.empty(); ++attempt) {
      const auto path = std::filesystem::temp_directory_path() /
                        ("tarquel-cli-" + std::to_string(seed()) + "-" + std::to_string(seed()));
      if (std::filesystem::create_directory(path)) path_ = path;
      else if (attempt == 99) throw std::runtime_error("cannot make a scratch folder");
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The names of the files in the folder, sorted.
  std::vector<std::string> files() const { return filesOf(path_); }
  // The names of the files in a folder, sorted.
  static std::vector<std::string> filesOf(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// The d attribute of the element with that id, as written in text; empty when there is none.
inline std::string pathData(const std::string& text, const std::string& id) {
  const size_t at = text.find("id=\"" + id + "\"");
  if (at == std::string::npos) return {};
  const size_t tagStart = text.rfind('<', at);
  const size_t tagEnd = text.find('>', at);
  const size_t d = text.find(" d=\"", tagStart);
  if (d == std::string::npos || d > tagEnd) return {};
  const size_t start = d + 4;
  return text.substr(start, text.find('"', start) - start);
}

}  // namespace tarquel::cli::testing
