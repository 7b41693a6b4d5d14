/*
 * Checks what a page is pushed and when. pushMessage builds one message from a snapshot and the
 * snapshot the page had before, and parsed takes it apart again into the JSON event and the raw
 * coordinates. Publisher passes snapshots to waiters, who give the version they already have and
 * get a newer one or, when time runs out or the publisher is closed, nullptr.
 */
#include "apps/studio/publisher.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tarquel::studio {
namespace {

PathView path(HostArt id, uint64_t revision, std::string json, std::string segments) {
  return {id, revision, std::make_shared<const PathState>(PathState{std::move(json), std::move(segments)})};
}

Snapshot snapshot(uint64_t version, uint64_t generation, std::vector<PathView> paths) {
  Snapshot s;
  s.version = version;
  s.generation = generation;
  s.ui = "{}";
  s.paths = std::move(paths);
  return s;
}

struct Push {
  nlohmann::json event;
  std::string coordinates;
};

// The message starts with the event's length in four bytes, lowest first. The event follows, then
// zero bytes up to a multiple of four, then the coordinates.
Push parsed(const std::string& message) {
  EXPECT_GE(message.size(), 4u);
  uint32_t size = 0;
  for (int k = 3; k >= 0; --k) size = (size << 8) | static_cast<uint8_t>(message[k]);
  // Rounds the event's end up to a multiple of four: for size 10, (4 + 10 + 3) / 4 * 4 is 16, so
  // two zero bytes follow the event's end at 14.
  const size_t coordinates = (4 + size + 3) / 4 * 4;
  EXPECT_LE(coordinates, message.size());
  EXPECT_EQ(message.substr(4 + size, coordinates - 4 - size), std::string(coordinates - 4 - size, '\0'));
  return {nlohmann::json::parse(message.substr(4, size)), message.substr(coordinates)};
}

TEST(StudioPublisher, PushesCarryOnlyThePathsChangedSinceThePageLastHeard) {
  const Snapshot first = snapshot(1, 1, {path(1, 1, R"({"id":1})", "aaaa"), path(2, 1, R"({"id":2})", "bbbbbbbb")});
  // Path 1 keeps revision 1 and path 2 goes from 1 to 2, so after first only path 2 is due.
  const Snapshot second = snapshot(2, 1, {path(1, 1, R"({"id":1})", "aaaa"), path(2, 2, R"({"id":2,"x":1})", "cccc")});
  const Snapshot reopened = snapshot(3, 2, {path(1, 3, R"({"id":1})", "dddd")});

  Push push = parsed(pushMessage(second, nullptr));
  EXPECT_TRUE(push.event["doc"]["full"]);
  EXPECT_EQ(push.event["doc"]["paths"].size(), 2u);
  EXPECT_EQ(push.coordinates, "aaaacccc") << "the coordinates follow in the order of the paths";

  push = parsed(pushMessage(second, &first));
  EXPECT_FALSE(push.event["doc"]["full"]);
  // The order still names both paths, although only path 2 is sent with its content.
  EXPECT_EQ(push.event["doc"]["order"], nlohmann::json({1, 2}));
  EXPECT_EQ(push.event["doc"]["paths"], nlohmann::json::parse(R"([{"id":2,"x":1}])"));
  EXPECT_EQ(push.coordinates, "cccc");

  push = parsed(pushMessage(reopened, &second));
  EXPECT_TRUE(push.event["doc"]["full"]) << "another drawing is sent whole";
  EXPECT_EQ(push.event["doc"]["paths"].size(), 1u);
  EXPECT_EQ(push.coordinates, "dddd");
}

TEST(StudioPublisher, WaitersHearOfNewSnapshotsAndOfTheEnd) {
  Publisher publisher;
  EXPECT_EQ(publisher.waitNewer(0, std::chrono::milliseconds(1)), nullptr);
  publisher.publish(std::make_shared<Snapshot>(snapshot(1, 1, {})));
  ASSERT_NE(publisher.waitNewer(0, std::chrono::milliseconds(1)), nullptr);
  EXPECT_EQ(publisher.waitNewer(1, std::chrono::milliseconds(1)), nullptr);
  publisher.publish(std::make_shared<Snapshot>(snapshot(2, 1, {})));
  publisher.close();
  // The last snapshot still reaches a page that has not had it; then nothing more comes.
  ASSERT_NE(publisher.waitNewer(1, std::chrono::hours(1)), nullptr);
  // The hour is never waited out: close() has to end the wait, and a wait that ignored it would
  // hang here.
  EXPECT_EQ(publisher.waitNewer(2, std::chrono::hours(1)), nullptr);
}

}  // namespace
}  // namespace tarquel::studio
