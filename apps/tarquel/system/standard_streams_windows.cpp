#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "apps/tarquel/system/standard_streams.h"

namespace tarquel::cli {
namespace {

// A stream buffer that shows UTF-8 text on a console: it keeps the bytes until a flush (or
// until they are many), then writes every whole character as UTF-16. The bytes of a character
// not yet whole wait for the rest of it; bytes that are no UTF-8 show as U+FFFD.
class ConsoleBuffer final : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_ += traits_type::to_char_type(c);
    if (pending_.size() >= kBatch) show();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<size_t>(count));
    if (pending_.size() >= kBatch) show();
    return count;
  }
  int sync() override {
    show();
    return 0;
  }

 private:
  static constexpr size_t kBatch = 16 * 1024;

  // The length of the front of pending_ that ends on a whole character.
  size_t wholeCharacters() const {
    // A character starts with a byte that is not 10xxxxxx and takes at most 4 bytes.
    size_t start = pending_.size();
    while (start > 0 && pending_.size() - start < 4 && (static_cast<unsigned char>(pending_[start - 1]) & 0xC0) == 0x80)
      --start;
    if (start == 0) return pending_.size();
    const unsigned char lead = static_cast<unsigned char>(pending_[start - 1]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return pending_.size() - (start - 1) < length ? start - 1 : pending_.size();
  }

  void show() {
    const size_t whole = wholeCharacters();
    if (whole == 0) return;
    const int size = MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, pending_.data(), static_cast<int>(whole), text.data(), size);
    pending_.erase(0, whole);
    for (size_t written = 0; written < text.size();) {
      DWORD n = 0;
      if (!WriteConsoleW(console_, text.data() + written, static_cast<DWORD>(text.size() - written), &n, nullptr) || n == 0)
        return;  // a console that takes nothing more: what is left is dropped
      written += n;
    }
  }

  HANDLE console_;
  std::string pending_;
};

// The console buffers in use, and the buffers they stand in for, given back (after a last
// flush) when the program ends.
class ConsoleStreams {
 public:
  void use(std::ostream& stream, DWORD handle) {
    const HANDLE console = GetStdHandle(handle);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || console == nullptr || !GetConsoleMode(console, &mode)) return;
    stream.flush();
    buffers_.push_back({&stream, stream.rdbuf(), std::make_unique<ConsoleBuffer>(console)});
    stream.rdbuf(buffers_.back().buffer.get());
  }
  ~ConsoleStreams() {
    for (Replaced& r : buffers_) {
      r.stream->flush();
      r.stream->rdbuf(r.original);
    }
  }

 private:
  struct Replaced {
    std::ostream* stream;
    std::streambuf* original;
    std::unique_ptr<ConsoleBuffer> buffer;
  };
  std::vector<Replaced> buffers_;
};

}  // namespace

void useBinaryStandardStreams() {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
}

void showUtf8OnConsoles() {
  static ConsoleStreams streams;
  streams.use(std::cout, STD_OUTPUT_HANDLE);
  streams.use(std::cerr, STD_ERROR_HANDLE);
}

}  // namespace tarquel::cli
