// .svgz drawings: gzip read as the gzip program writes it, and written so that it reads back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/svg/gzip.h"
#include "platform/svg/svg_error.h"
#include "platform/svg/svg_file.h"
#include "tests/svg/gzip_bomb.h"
#include "tests/svg/svg_test_support.h"

namespace tarquel::svg {
namespace {

std::string fileText(const std::string& path) { return SvgFile::load(path).text(); }

TEST(Gzip, WrittenDataReadsBackTheSame) {
  std::mt19937 random(12);
  std::string noise(70000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string repeats;
  for (int i = 0; i < 5000; ++i) repeats += "C 10.5," + std::to_string(i % 97) + " ";
  const std::string cases[] = {"", "a", std::string(100000, 'x'), noise, repeats, fileText("fixtures/glass.svg")};
  for (const std::string& data : cases) {
    const std::string packed = gzip(data);
    EXPECT_TRUE(isGzip(packed));
    EXPECT_EQ(gunzip(packed), data) << data.size() << " bytes";
  }
  EXPECT_LT(gzip(repeats).size(), repeats.size() / 4) << "repeated text is packed small";
}

// The gzip program's dynamic codes, read through SvgFile as a drawing; members follow one another.
TEST(Gzip, FilesOfTheGzipProgramAreReadAsDrawings) {
  const SvgFile packed = SvgFile::load("fixtures/glass.svgz");
  const SvgFile plain = SvgFile::load("fixtures/glass.svg");
  EXPECT_TRUE(packed.packed());
  EXPECT_FALSE(plain.packed());
  EXPECT_EQ(packed.text(), plain.text());
  EXPECT_EQ(packed.shapes().size(), plain.shapes().size());
  EXPECT_EQ(gunzip(gzip("one ") + gzip("two")), "one two");
}

TEST(Gzip, UnsoundFilesAreRefused) {
  const std::string good = gzip("<svg xmlns='http://www.w3.org/2000/svg'/>");
  std::string badCrc = good;
  badCrc[badCrc.size() - 5] ^= 1;
  std::string badLength = good;
  badLength[badLength.size() - 1] ^= 1;
  const struct {
    std::string data;
    const char* fault;
  } cases[] = {
      {good.substr(0, good.size() - 3), "ends early"},
      {good.substr(0, 12), "no gzip header"},
      {badCrc, "checksum does not match"},
      {badLength, "length does not match"},
      {std::string("\x1f\x8b\x07", 3) + good.substr(3), "not compressed with DEFLATE"},
  };
  for (const auto& c : cases) {
    try {
      gunzip(c.data);
      ADD_FAILURE() << c.fault;
    } catch (const SvgError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
  // A small file that unpacks to far more than a drawing needs is refused, not unpacked.
  EXPECT_THROW(gunzip(gzip(std::string(1 << 20, ' ')), 1000), SvgError);
  try {
    SvgFile::parse(badCrc, "bad.svgz");
    ADD_FAILURE();
  } catch (const SvgError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("bad.svgz: not a sound gzip file", 0), 0u) << e.what();
  }
}

// The message of the SvgError that unpack throws; empty when it does not.
template <class Unpack>
std::string refusal(Unpack unpack) {
  try {
    unpack();
    return "";
  } catch (const SvgError& e) {
    return e.what();
  }
}

std::string withTrailerSize(std::string file, uint32_t size) {
  for (int i = 0; i < 4; ++i) file[file.size() - 4 + static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
  return file;
}

// Past the limit by one byte: refused whether the trailer gives the size or hides it. A file
// cut short, whose last bytes would say it is large, is refused for what it is.
TEST(Gzip, FilesThatUnpackPastTheLimitAreRefused) {
  const std::string packed = gzip(std::string(1001, ' '));
  const struct {
    std::string data;
    const char* message;
  } cases[] = {
      {packed, "a gzip file that unpacks to more than 1000 bytes"},
      {withTrailerSize(packed, 10), "a gzip file that unpacks to more than 1000 bytes"},
      {withTrailerSize(packed, 1u << 31), "a gzip file that unpacks to more than 1000 bytes"},
      {gzip(std::string(1000, ' ')), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal([&] { gunzip(c.data, 1000); }), c.message);

  std::mt19937 random(7);
  std::string noise(100000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const std::string cut = withTrailerSize(gzip(noise).substr(0, 50000), 1u << 31);
  EXPECT_EQ(refusal([&] { gunzip(cut); }), "not a sound gzip file: it ends early");
}

// A file that unpacks to about 1032 times its size is refused by the bound on the ratio once it
// has unpacked to 256 times its size, whatever its trailer says. Under 16 MiB it is unpacked
// (and found unsound: it has no checksum).
TEST(Gzip, ABombIsRefusedByItsPackedSize) {
  const std::string prefix = "<svg xmlns='http://www.w3.org/2000/svg'><!--";
  const std::string suffix = "--></svg>";
  const size_t matches = size_t{1} << 19;  // 128 KiB of matches, 129 MiB unpacked
  const auto bomb = [&](size_t matches, uint32_t says) { return testing::gzipBomb(prefix, matches, suffix, says); };
  const auto size = [&](size_t matches) { return static_cast<uint32_t>(testing::gzipBombSize(prefix, matches, suffix)); };
  const std::string refused = " of gzip (256 times its size, at least 16 MiB, at most 1 GiB)";
  const struct {
    std::string data;
    std::string message;
  } cases[] = {
      {bomb(matches, size(matches)), "bomb.svgz: a gzip file that unpacks to more than 32.04 MiB, the most read from 128.2 KiB" + refused},
      {bomb(matches, 1000), "bomb.svgz: a gzip file that unpacks to more than 32.04 MiB, the most read from 128.2 KiB" + refused},
      {bomb(matches / 16, size(matches / 16)), "bomb.svgz: not a sound gzip file: its checksum does not match"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal([&] { SvgFile::parse(c.data, "bomb.svgz"); }), c.message);
  // At most 1 GiB: a file of 4 MiB and more whose trailer says past that.
  EXPECT_EQ(refusal([&] { gunzip(bomb(size_t{1} << 24, (1u << 30) + 1)); }),
            "a gzip file that unpacks to more than 1 GiB, the most read from 4 MiB" + refused);
}

}  // namespace
}  // namespace tarquel::svg
