// tarquel demo: every filter on the bundled drawing and the page that compares them.
#include <gtest/gtest.h>

#include "tests/cli/tool_runner.h"

namespace tarquel::cli::testing {
namespace {

TEST(CliDemo, WritesOneDrawingPerRunAndAPageShowingThemAll) {
  ScratchFolder folder;
  const std::filesystem::path demo = folder / "demo";
  const ToolRun run = runTarquel({"demo", demo.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::filesystem::absolute(demo / "index.html").string() + "\n");

  const std::string page = readFile(demo / "index.html");
  EXPECT_EQ(readFile(demo / "before.svg"), readFile("../../examples/showcase.svg"));
  for (const char* section : {"id=\"simplify\">\n<h2>Simplify</h2>", "id=\"smooth\">\n<h2>Smooth</h2>",
                              "id=\"roughen\">\n<h2>Roughen</h2>", "id=\"reverse-path\">\n<h2>Reverse Path</h2>"}) {
    EXPECT_NE(page.find(section), std::string::npos) << section;
  }
  EXPECT_NE(page.find("tarquel run straighten before.svg --set degree=50"), std::string::npos);
  EXPECT_NE(page.find("<li>degree: 50</li>"), std::string::npos);
  EXPECT_NE(page.find("<li>crenellate-type: Square</li>"), std::string::npos) << "a choice by its text";
  EXPECT_NE(page.find("<p class=\"anchors\">275 anchors before, 270 after"), std::string::npos) << "Reverse Path's";

  // Arrows show the direction where Reverse Path changes it, and only there.
  EXPECT_NE(readFile(demo / "before-arrows-view.svg").find("<g fill=\"#d97706\">"), std::string::npos);
  EXPECT_EQ(readFile(demo / "before-view.svg").find("#d97706"), std::string::npos);

  // Every image the page shows is there, and differs from the drawing before.
  size_t images = 0;
  for (size_t at = page.find("<img src=\""); at != std::string::npos; at = page.find("<img src=\"", at + 1)) {
    const size_t start = at + 10;
    const std::string name = page.substr(start, page.find('"', start) - start);
    ASSERT_TRUE(std::filesystem::exists(demo / name)) << name;
    if (!name.starts_with("before")) {
      ++images;
      EXPECT_NE(readFile(demo / name), readFile(demo / "before.svg")) << name;
    }
  }
  EXPECT_GE(images, 5u);
}

TEST(CliDemo, ShowsTheDialogsAndTheRoadsOnlyTheyOffer) {
  ScratchFolder folder;
  const std::filesystem::path demo = folder / "demo";
  const ToolRun run = runTarquel({"demo", demo.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = readFile(demo / "index.html");
  for (const char* picture :
       {"simplify-dialog.svg", "crenellate-user-shape-dialog.svg", "roulette-user-shape-dialog.svg"}) {
    EXPECT_NE(page.find(std::string("<div class=\"dialog\"><button type=\"button\" class=\"view\"><img src=\"") + picture + "\""),
              std::string::npos)
        << picture;
  }
  EXPECT_NE(page.find("--select merlon,square --dialog script.txt"), std::string::npos);
  // The scripts come from the items the catalog learnt: Roulette's popup list of curves sits in
  // the options area, which its script opens first, as a person would.
  EXPECT_NE(page.find("script.txt:</p><pre>pick 21 Selected path\nset 5 120\nset 11 120\npicture"), std::string::npos);
  EXPECT_NE(page.find("script.txt:</p><pre>toggle 9\npick 13 Selected Item\nset 5 80\npicture"), std::string::npos);

  // The wall has the user's battlements and the shape is left as it was; the same for the roll.
  const std::string before = readFile(demo / "before.svg");
  const std::string battlements = readFile(demo / "crenellate-user-shape.svg");
  EXPECT_EQ(pathData(battlements, "merlon"), pathData(before, "merlon"));
  EXPECT_FALSE(pathData(battlements, "square").empty()) << "the rect is a path with battlements now";
  const std::string rolled = readFile(demo / "roulette-user-shape.svg");
  EXPECT_EQ(pathData(rolled, "cam"), pathData(before, "cam"));
  EXPECT_NE(pathData(rolled, "wave"), pathData(before, "wave"));
}

}  // namespace
}  // namespace tarquel::cli::testing
