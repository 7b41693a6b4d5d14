#include "apps/studio/publisher.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace tarquel::studio {
namespace {

Snapshot snapshot(uint64_t version, uint64_t generation, std::vector<PathView> paths) {
  Snapshot s;
  s.version = version;
  s.generation = generation;
  s.ui = "{}";
  s.paths = std::move(paths);
  return s;
}

nlohmann::json parsed(const std::string& event) {
  EXPECT_TRUE(event.starts_with("data: ") && event.ends_with("\n\n")) << event;
  return nlohmann::json::parse(event.substr(6));
}

TEST(StudioPublisher, EventsCarryOnlyThePathsChangedSinceThePageLastHeard) {
  const Snapshot first = snapshot(1, 1, {{1, 1, R"({"id":1})"}, {2, 1, R"({"id":2})"}});
  const Snapshot second = snapshot(2, 1, {{1, 1, R"({"id":1})"}, {2, 2, R"({"id":2,"x":1})"}});
  const Snapshot reopened = snapshot(3, 2, {{1, 3, R"({"id":1})"}});

  nlohmann::json event = parsed(eventText(second, nullptr));
  EXPECT_TRUE(event["doc"]["full"]);
  EXPECT_EQ(event["doc"]["paths"].size(), 2u);

  event = parsed(eventText(second, &first));
  EXPECT_FALSE(event["doc"]["full"]);
  EXPECT_EQ(event["doc"]["order"], nlohmann::json({1, 2}));
  EXPECT_EQ(event["doc"]["paths"], nlohmann::json::parse(R"([{"id":2,"x":1}])"));

  event = parsed(eventText(reopened, &second));
  EXPECT_TRUE(event["doc"]["full"]) << "another drawing is sent whole";
  EXPECT_EQ(event["doc"]["paths"].size(), 1u);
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
  EXPECT_EQ(publisher.waitNewer(2, std::chrono::hours(1)), nullptr);
}

}  // namespace
}  // namespace tarquel::studio
