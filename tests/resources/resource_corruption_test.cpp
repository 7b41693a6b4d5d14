// Hostile and broken .res bytes: every one is refused with a ResourceError that names the
// source, the resource and the fault, and none is read out of bounds (the sanitizer run
// checks that).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/resources/resource_error.h"
#include "platform/resources/resource_set.h"
#include "tests/loader/test_plugin_ids.h"
#include "tests/resources/test_files.h"

namespace tarquel::res {
namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<std::byte>;

uint32_t get32(const Bytes& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= std::to_integer<uint32_t>(b[at + i]) << (8 * i);
  return v;
}
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = std::byte(v & 0xFF);
  b[at + 1] = std::byte(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b[at + i] = std::byte((v >> (8 * i)) & 0xFF);
}
void append16(Bytes& b, uint16_t v) {
  b.push_back(std::byte(v & 0xFF));
  b.push_back(std::byte(v >> 8));
}
void append32(Bytes& b, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) b.push_back(std::byte((v >> (8 * i)) & 0xFF));
}

// Where one resource lies in the file, found with the published layout of a resource header.
struct Placed {
  size_t header;   // offset of the header (its DataSize field)
  size_t data;     // offset of the data
  size_t dataEnd;  // offset after the data, before its padding
  size_t end;      // offset of the next header
  bool typeIsOrdinal;
  uint16_t type;  // the ordinal, when typeIsOrdinal
  uint16_t name;  // the name's ordinal (every resource of the fixture is numbered)
};

std::vector<Placed> layout(const Bytes& file) {
  std::vector<Placed> placed;
  for (size_t at = 0; at < file.size();) {
    const uint32_t dataSize = get32(file, at);
    const uint32_t headerSize = get32(file, at + 4);
    Placed p{at, at + headerSize, at + headerSize + dataSize, 0, false, 0, 0};
    p.end = (p.dataEnd + 3) / 4 * 4;
    size_t field = at + 8;
    p.typeIsOrdinal = get32(file, field) % 0x10000 == 0xFFFF;
    if (p.typeIsOrdinal) {
      p.type = static_cast<uint16_t>(get32(file, field) >> 16);
      field += 4;
    } else {
      while (file[field] != std::byte{0} || file[field + 1] != std::byte{0}) field += 2;
      field += 2;
    }
    p.name = static_cast<uint16_t>(get32(file, field) >> 16);
    placed.push_back(p);
    at = p.end;
  }
  return placed;
}

class ResourceCorruptionTest : public ::testing::Test {
 public:  // the corruption table reaches the fixture through its lambdas
  const Bytes original = testing::readBytes(TARQUEL_TEST_RES);
  const std::vector<Placed> placed = layout(original);

  const Placed& find(uint16_t type, uint16_t name) const {
    for (const Placed& p : placed) {
      if (p.typeIsOrdinal && p.type == type && p.name == name) return p;
    }
    ADD_FAILURE() << "no resource of type " << type << " and name " << name;
    return placed.front();
  }
  const Placed& pipl() const {
    for (const Placed& p : placed) {
      if (!p.typeIsOrdinal) return p;
    }
    ADD_FAILURE() << "no property list";
    return placed.front();
  }
  Bytes resourceBytes(const Placed& p) const {
    return Bytes(original.begin() + static_cast<ptrdiff_t>(p.header),
                 original.begin() + static_cast<ptrdiff_t>(p.end));
  }
  // The message of the error the bytes give; fails the test when they parse.
  static std::string errorOf(const Bytes& bytes) {
    try {
      ResourceSet::parse(bytes, "hostile.res");
    } catch (const ResourceError& e) {
      return e.what();
    }
    ADD_FAILURE() << "the bytes were accepted";
    return "";
  }
};

TEST_F(ResourceCorruptionTest, FixtureHoldsTheResourcesTheTableCorrupts) {
  ASSERT_GE(placed.size(), 8u);
  EXPECT_EQ(placed.front().dataEnd, placed.front().header + 32) << "the leading empty resource";
  EXPECT_EQ(placed.back().end, original.size());
}

TEST_F(ResourceCorruptionTest, CutFileParsesOnlyAtResourceEnds) {
  for (size_t cut = 0; cut < original.size(); ++cut) {
    const Bytes bytes(original.begin(), original.begin() + static_cast<ptrdiff_t>(cut));
    bool atEnd = false;
    for (const Placed& p : placed) atEnd = atEnd || (cut >= p.dataEnd && cut <= p.end);
    if (atEnd) {
      EXPECT_NO_THROW(ResourceSet::parse(bytes, "cut.res")) << "cut at " << cut;
    } else {
      EXPECT_THROW(ResourceSet::parse(bytes, "cut.res"), ResourceError) << "cut at " << cut;
    }
  }
}

// Every byte of each resource the set reads is needed: a data size cut anywhere short is an
// error naming that resource.
TEST_F(ResourceCorruptionTest, ResourceDataCutShortNamesTheResource) {
  for (const Placed& p : placed) {
    if (p.data == p.dataEnd) continue;
    const std::string name = p.typeIsOrdinal ? std::to_string(p.name) : "PIPL";
    for (size_t size = 0; size < p.dataEnd - p.data; ++size) {
      Bytes bytes = original;
      put32(bytes, p.header, static_cast<uint32_t>(size));
      const std::string message = errorOf(bytes);
      EXPECT_THAT(message, HasSubstr("hostile.res: ")) << "size " << size;
      EXPECT_THAT(message, HasSubstr(name)) << "size " << size;
    }
  }
}

struct Corruption {
  const char* what;
  std::function<void(Bytes&, const ResourceCorruptionTest&)> apply;
  const char* message;  // a part of the expected message
};

TEST_F(ResourceCorruptionTest, CorruptionsAreRefusedWithTheirFault) {
  const auto at = [](const Placed& p, size_t offset) { return p.data + offset; };
  // Offsets in the data: an extended dialog's item count follows version, signature, help id,
  // extended style and style (16); a standard one's follows style and extended style (8). The
  // property list's properties start after layout word, version and count (10); the fixture's
  // first two take 20 bytes each: vendor, key (+4), id, length (+12), data (+16).
  const auto property = [](size_t index, size_t field) { return 10 + 20 * index + field; };
  const std::vector<Corruption> table = {
      {"empty file", [](Bytes& b, auto&) { b.clear(); }, "hostile.res: empty, not a resource file"},
      {"no leading empty resource", [](Bytes& b, auto&) { b.erase(b.begin(), b.begin() + 32); },
       "leading empty resource is missing"},
      {"header size below the smallest header",
       [](Bytes& b, auto& t) { put32(b, t.find(5, TEST_DIALOG_EX).header + 4, 20); },
       "header size 20"},
      {"header size past the end",
       [](Bytes& b, auto& t) { put32(b, t.find(5, TEST_DIALOG_EX).header + 4, 0xFFFFFFF0u); },
       "runs past the end of the file"},
      {"data size past the end",
       [](Bytes& b, auto& t) { put32(b, t.find(5, TEST_DIALOG_EX).header, 0x7FFFFFFFu); },
       "DIALOG 16010: data size 2147483647 runs past the end"},
      {"dialog item count far beyond the data",
       [&](Bytes& b, auto& t) { put16(b, at(t.find(5, TEST_DIALOG_EX), 16), 0xFFFF); },
       "DIALOG 16010: the item count 65535 cannot fit"},
      {"dialog item count one too many",
       [&](Bytes& b, auto& t) { put16(b, at(t.find(5, TEST_DIALOG_EX), 16), 13); },
       "DIALOG 16010: truncated: item 13"},
      {"standard dialog item count one too many",
       [&](Bytes& b, auto& t) { put16(b, at(t.find(5, TEST_DIALOG), 8), 4); },
       "DIALOG 16005: truncated"},
      {"string length beyond the block",
       [&](Bytes& b, auto& t) { put16(b, at(t.find(6, 16011 / 16 + 1), 0), 0xFFFF); },
       "STRINGTABLE block 1001: string 16000 of 65535 characters"},
      {"string block numbered 0",
       [](Bytes& b, auto& t) { put16(b, t.find(6, 16011 / 16 + 1).header + 14, 0); },
       "numbered from 1"},
      {"menu whose last entry is not marked",
       [&](Bytes& b, auto& t) { put16(b, at(t.find(4, TEST_MENU), 4), 0x0010); },
       "MENU 16010: truncated"},
      {"menu of an unknown version",
       [&](Bytes& b, auto& t) { put16(b, at(t.find(4, TEST_MENU), 0), 2); },
       "MENU 16010: unknown menu template version 2"},
      {"menu header size past the end",
       [&](Bytes& b, auto& t) { put16(b, at(t.find(4, TEST_MENU_EX), 2), 0x8000); },
       "MENU 16011: truncated: menu header"},
      {"property list of an unknown layout",
       [&](Bytes& b, auto& t) { put16(b, at(t.pipl(), 0), 2); },
       "PIPL 16000: unknown property list layout 2"},
      {"property count far beyond the data",
       [&](Bytes& b, auto& t) { put32(b, at(t.pipl(), 6), 0x10000000u); },
       "the property count 268435456"},
      {"property count one too many", [&](Bytes& b, auto& t) { put32(b, at(t.pipl(), 6), 4); },
       "PIPL 16000: truncated: property 4"},
      {"property length past the end",
       [&](Bytes& b, auto& t) { put32(b, at(t.pipl(), property(0, 12)), 0xFFFFFFFFu); },
       "property 1 'kind' length 4294967295 runs past the end"},
      {"kind of three bytes",
       [&](Bytes& b, auto& t) { put32(b, at(t.pipl(), property(0, 12)), 3); },
       "property 1 'kind' has 3 bytes, not 4"},
      {"interface version given twice",
       [&](Bytes& b, auto& t) { put32(b, at(t.pipl(), property(0, 4)), 0x69767273u); },
       "'ivrs' is given twice"},
      {"no entry name",
       [&](Bytes& b, auto& t) { put32(b, at(t.pipl(), property(2, 4)), 0x31323334u); },
       "no 'wx86' property"},
      {"empty entry name",
       [&](Bytes& b, auto& t) { b[at(t.pipl(), property(2, 16))] = std::byte{0}; },
       "holds an empty entry name"},
      {"a dialog given twice",
       [](Bytes& b, auto& t) {
         const Bytes again = t.resourceBytes(t.find(5, TEST_DIALOG));
         b.insert(b.end(), again.begin(), again.end());
       },
       "DIALOG 16005: given twice"},
      {"a second property list",
       [](Bytes& b, auto& t) {
         const Bytes again = t.resourceBytes(t.pipl());
         b.insert(b.end(), again.begin(), again.end());
       },
       "a second property list"},
  };
  for (const Corruption& c : table) {
    Bytes bytes = original;
    c.apply(bytes, *this);
    EXPECT_THAT(errorOf(bytes), HasSubstr(c.message)) << c.what;
  }
}

// A resource built by hand and added at the end of the fixture.
Bytes withResource(Bytes file, uint16_t type, uint16_t name, const Bytes& data) {
  append32(file, static_cast<uint32_t>(data.size()));
  append32(file, 32);
  for (const uint16_t v : {uint16_t(0xFFFF), type, uint16_t(0xFFFF), name}) append16(file, v);
  for (int i = 0; i < 4; ++i) append32(file, 0);
  file.insert(file.end(), data.begin(), data.end());
  while (file.size() % 4) file.push_back(std::byte{0});
  return file;
}

TEST_F(ResourceCorruptionTest, HandMadeResourcesWindresDoesNotWrite) {
  // Popups nested 40 deep: refused before the reader goes down that far.
  Bytes deep(4, std::byte{0});
  for (int i = 0; i < 40; ++i) {
    append16(deep, 0x0090);  // a popup, the last entry of its level
    append16(deep, 0);       // empty text
  }
  EXPECT_THAT(errorOf(withResource(original, 4, 900, deep)),
              HasSubstr("MENU 900: submenus nested deeper than 32 levels"));

  // A caption without its terminator, at the very end of the data.
  Bytes caption;
  for (const uint16_t v : {0x00C0, 0x80C8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x61, 0x62})
    append16(caption, v);
  EXPECT_THAT(errorOf(withResource(original, 5, 901, caption)),
              HasSubstr("DIALOG 901: caption starting at offset 22 is not terminated"));

  // An extended dialog item whose creation data run past the end.
  Bytes creation;
  for (const uint16_t v : {1, 0xFFFF, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})
    append16(creation, v);
  for (const uint16_t v : {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0xFFFF, 0x0080, 0, 50})
    append16(creation, v);
  EXPECT_THAT(errorOf(withResource(original, 5, 902, creation)),
              HasSubstr("DIALOG 902: truncated: item 1 creation data needs 50 bytes"));
}

TEST_F(ResourceCorruptionTest, RandomDamageIsAcceptedOrRefusedNeverMisread) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<size_t> position(0, original.size() - 1);
  std::uniform_int_distribution<int> value(0, 255);
  for (int round = 0; round < 3000; ++round) {
    Bytes bytes = original;
    const int flips = 1 + round % 4;
    for (int i = 0; i < flips; ++i) bytes[position(random)] = std::byte(value(random));
    if (round % 3 == 0) bytes.resize(position(random));
    try {
      ResourceSet::parse(bytes, "random.res");
    } catch (const ResourceError& e) {
      EXPECT_THAT(std::string(e.what()), HasSubstr("random.res: ")) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace tarquel::res
