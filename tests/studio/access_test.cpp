/*
 * Checks the gates in front of the studio's server: how a token is made, how a presented token is
 * compared with the real one, and which Host header counts as the server's own.
 */
#include "apps/studio/access.h"

#include <gtest/gtest.h>

#include <set>

namespace tarquel::studio {
namespace {

TEST(StudioAccess, TokensAreLongAndNew) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string token = newToken();
    ASSERT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    EXPECT_TRUE(seen.insert(token).second) << "a token came twice: " << token;
  }
}

TEST(StudioAccess, TokenMatchesOnlyItself) {
  const std::string token = newToken();
  EXPECT_TRUE(sameToken(token, token));
  std::string other = token;
  // Swaps the last digit while keeping length and alphabet, so only the comparison of that one
  // character can tell the two apart: an ending 7 becomes 0, an ending 0 becomes 1.
  other.back() = other.back() == '0' ? '1' : '0';
  for (const std::string& wrong : {other, token.substr(1), token + "0", std::string()}) {
    EXPECT_FALSE(sameToken(wrong, token)) << wrong;
  }
}

TEST(StudioAccess, HostHeaderMustNameTheLoopbackAddressAndPort) {
  struct Case {
    const char* header;
    bool own;
  };
  // The ports 81230 and 812 are there to catch a comparison that stops at a common prefix of 8123.
  for (const Case& c : {Case{"127.0.0.1:8123", true}, Case{"localhost:8123", false}, Case{"127.0.0.1", false},
                        Case{"127.0.0.1:81230", false}, Case{"127.0.0.1:812", false}, Case{"evil.example:8123", false},
                        Case{"127.0.0.1:8123.evil.example", false}, Case{"", false}}) {
    EXPECT_EQ(isOwnHost(c.header, 8123), c.own) << c.header;
  }
}

}  // namespace
}  // namespace tarquel::studio
