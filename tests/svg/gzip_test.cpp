// .svgz drawings: gzip read as the gzip program writes it, and written so that it reads back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/svg/gzip.h"
#include "platform/svg/svg_error.h"
#include "platform/svg/svg_file.h"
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

}  // namespace
}  // namespace tarquel::svg
