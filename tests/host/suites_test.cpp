// The suites over the document, called as a plug-in calls them.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/host.h"
#include "platform/sdk/art_suite.h"
#include "platform/sdk/block_suite.h"
#include "platform/sdk/document_suite.h"
#include "platform/sdk/document_view_suite.h"
#include "platform/sdk/matching_art_suite.h"
#include "platform/sdk/md_memory_suite.h"
#include "platform/sdk/path_style_suite.h"
#include "platform/sdk/path_suite.h"
#include "platform/sdk/sp_runtime_suite.h"
#include "tests/host/host_fixtures.h"

namespace tarquel::host {
namespace {

using testing::acquire;
using testing::addPath;
using testing::CollectingFrontEnd;
using testing::corner;

// Calls the host's suites through the tables a plug-in acquires, and checks both the error codes
// and what the calls leave in the document. Each test has its own Host over a collecting front
// end; doc refers to the document inside that host, so paths added directly are seen by the suite
// calls. Members initialise in declaration order: front must precede host, and host must precede
// doc and the suite pointers. Tests read the selection through selectedPaths(), which goes from a
// match call through a memory handle to a plain vector and gives the handle back.
struct Suites : ::testing::Test {
  CollectingFrontEnd front;
  Host host{front};
  Document& doc = host.document();
  const AIArtSuite* art = acquire<AIArtSuite>(host, kAIArtSuite, kAIArtSuiteVersion);
  const AIPathSuite* path = acquire<AIPathSuite>(host, kAIPathSuite, kAIPathSuiteVersion);
  const AIMatchingArtSuite* matching =
      acquire<AIMatchingArtSuite>(host, kAIMatchingArtSuite, kAIMatchingArtSuiteVersion);
  const AIMdMemorySuite* memory = acquire<AIMdMemorySuite>(host, kAIMdMemorySuite, kAIMdMemorySuiteVersion);
  const AIPathStyleSuite* style = acquire<AIPathStyleSuite>(host, kAIPathStyleSuite, kAIPathStyleSuiteVersion);

  // What the plug-in gathers as its selection: every selected path, by one spec.
  std::vector<HostArt> selectedPaths() {
    // After the art type come the attribute bits to look at and then the values they must have:
    // this takes paths whose selected bit is set, while a last field of 0 would take those where
    // it is clear.
    const HostMatchingArtSpec spec{kArtPath, kArtSelected, kArtSelected};
    // Both start at values that an empty result cannot have, so the checks below show that the
    // call wrote them. A count left at -1 would make the vector constructor throw.
    HostMemory matches = 7;
    int32_t count = -1;
    EXPECT_EQ(matching->getMatchingArt(&spec, 1, &matches, &count), kNoErr);
    std::vector<HostArt> result(count);
    if (count > 0) {
      void* data = nullptr;
      EXPECT_EQ(memory->getHandlePointer(matches, &data), kNoErr);
      // The ids are copied out before the handle is disposed of, because the array lives in the
      // handle's memory.
      std::memcpy(result.data(), data, count * sizeof(HostArt));
    } else {
      // No match gives handle 0, not a handle to an empty array. Disposing of handle 0 succeeds,
      // so the call below needs no branch.
      EXPECT_EQ(matches, 0u);
    }
    EXPECT_EQ(memory->disposeHandle(matches), kNoErr);
    return result;
  }
};

TEST_F(Suites, MatchingArtReturnsEverySelectedPathInPaintOrder) {
  EXPECT_EQ(selectedPaths(), std::vector<HostArt>{});
  const HostArt a = addPath(doc, {corner(0, 0), corner(1, 0)}, false, true);
  addPath(doc, {corner(0, 1), corner(1, 1)});
  const HostArt c = addPath(doc, {corner(0, 2), corner(1, 2)}, true, false);
  doc.setSegmentState(c, 1, kSegmentInSelected);  // one handle selected selects the object
  doc.addLayer();
  const HostArt upper = addPath(doc, {corner(5, 5), corner(6, 6)}, false, true);
  doc.setSelected(doc.firstArtOfLayer(0), true);  // the layer group itself is no path

  // Of the four paths only the second has nothing selected and drops out. The other three come
  // back in the order they were made.
  EXPECT_EQ(selectedPaths(), (std::vector<HostArt>{a, c, upper}));
  EXPECT_EQ(host.handles().count(), 0u) << "every array was disposed";

  // Unselected paths, and two specs in one call.
  const HostMatchingArtSpec specs[] = {{kArtPath, kArtSelected, 0}, {kArtGroup, 0, 0}};
  HostMemory matches = 0;
  int32_t count = 0;
  // Specs are alternatives: art that meets either one is returned. One path fits the first and two
  // groups fit the second, giving 3. The group spec looks at no attribute bits, so a selected
  // group counts as well as an unselected one.
  ASSERT_EQ(matching->getMatchingArt(specs, 2, &matches, &count), kNoErr);
  EXPECT_EQ(count, 3);  // the unselected path and the two layer groups
  memory->disposeHandle(matches);

  // An attribute bit the host does not match on is an error, and so is a call with no specs;
  // neither is answered with an empty result.
  const HostMatchingArtSpec bad{kArtPath, 4, 4};
  EXPECT_EQ(matching->getMatchingArt(&bad, 1, &matches, &count), kBadParameterErr);
  EXPECT_EQ(matching->getMatchingArt(specs, 0, &matches, &count), kBadParameterErr);
}

TEST_F(Suites, PathsAreReadAndWrittenWholeOrByRange) {
  const HostArt p = addPath(doc, {corner(0, 0), corner(1, 0), corner(2, 0)});
  int16_t count = 0;
  ASSERT_EQ(path->getPathSegmentCount(p, &count), kNoErr);
  EXPECT_EQ(count, 3);
  // Each anchor is listed as p, in, out and corner. The two go to anchors 1 and 2, so read[1]
  // below is written[0] with its in handle at (4, 4), and read[2] is written[1].
  HostPathSegment written[2] = {{{5, 5}, {4, 4}, {6, 6}, 7}, {{9, 9}, {9, 9}, {9, 9}, 0}};
  ASSERT_EQ(path->setPathSegments(p, 1, 2, written), kNoErr);
  HostPathSegment read[3];
  ASSERT_EQ(path->getPathSegments(p, 0, 3, read), kNoErr);
  EXPECT_EQ(read[1].in.x, 4);
  EXPECT_EQ(read[1].corner, 1) << "the corner slot is stored as 0 or 1";
  EXPECT_EQ(read[2].p.y, 9);
  // The closed flag is normalised like the corner slot: 5 goes in and 1 comes out.
  ASSERT_EQ(path->setPathClosed(p, 5), kNoErr);
  HostBool32 closed = 0;
  ASSERT_EQ(path->getPathClosed(p, &closed), kNoErr);
  EXPECT_EQ(closed, 1);

  const HostArt group = doc.firstArtOfLayer(0);
  int16_t state = 0;
  // The calls run while this array is being initialised, in the order listed; the loop after it
  // only compares. The path has anchors 0 to 2, so two anchors from index 2 would need an anchor
  // 3, and asking for the state of anchor 3 is one past the end.
  const struct {
    const char* name;
    HostErr expected;
    HostErr got;
  } refused[] = {
      {"range beyond the count", kBadParameterErr, path->getPathSegments(p, 2, 2, read)},
      {"negative first", kBadParameterErr, path->getPathSegments(p, -1, 1, read)},
      {"null array", kBadParameterErr, path->setPathSegments(p, 0, 1, nullptr)},
      {"negative count", kBadParameterErr, path->setPathSegmentCount(p, -5)},
      {"a group", kWrongTypeErr, path->getPathSegmentCount(group, &count)},
      {"unknown art", kNotFoundErr, path->getPathClosed(12345, &closed)},
      {"state of an anchor beyond the count", kBadParameterErr, path->getPathSegmentSelected(p, 3, &state)},
      {"state 7", kBadParameterErr, path->setPathSegmentSelected(p, 0, 7)},
  };
  for (const auto& r : refused) EXPECT_EQ(r.got, r.expected) << r.name;
  // The refused count of -5 must not have resized the path.
  EXPECT_EQ(doc.art(p).segments.size(), 3u);
}

TEST_F(Suites, NewArtGoesOnTopOfTheLayerGroupSelectedAndCanBeDeselected) {
  const HostArt below = addPath(doc, {corner(0, 0), corner(1, 0)});
  HostArt group = 0;
  ASSERT_EQ(art->getFirstArtOfLayer(0, &group), kNoErr);
  int16_t type = 0;
  ASSERT_EQ(art->getArtType(group, &type), kNoErr);
  EXPECT_EQ(type, kArtGroup);

  HostArt made = 0;
  ASSERT_EQ(art->newArt(kArtPath, kPlaceInsideOnTop, group, &made), kNoErr);
  // Members are listed from the bottom up, so a path placed on top follows the one already there.
  EXPECT_EQ(*doc.art(group).members, (std::vector<HostArt>{below, made}));
  ASSERT_EQ(art->getArtType(made, &type), kNoErr);
  EXPECT_EQ(type, kArtPath);
  // A new path arrives selected, and here it is the only selected one.
  EXPECT_EQ(selectedPaths(), std::vector<HostArt>{made});
  // The arguments are a mask and the values for it: 0 under kArtSelected clears that bit.
  EXPECT_EQ(art->setArtUserAttr(made, kArtSelected, 0), kNoErr);
  EXPECT_EQ(selectedPaths(), std::vector<HostArt>{});

  // Refused are a group as the art to make, a placement of 1, and a path as the container, which
  // is a wrong type, not a bad parameter. An attribute bit of 2 is refused even when it is only to
  // be cleared.
  EXPECT_EQ(art->newArt(kArtGroup, kPlaceInsideOnTop, group, &made), kBadParameterErr);
  EXPECT_EQ(art->newArt(kArtPath, 1, group, &made), kBadParameterErr);
  EXPECT_EQ(art->newArt(kArtPath, kPlaceInsideOnTop, below, &made), kWrongTypeErr);
  EXPECT_EQ(art->setArtUserAttr(below, 2, 0), kBadParameterErr);

  HostRect bounds{};
  ASSERT_EQ(art->getArtBounds(below, &bounds), kNoErr);
  EXPECT_EQ(bounds.right, 1);
}

TEST_F(Suites, NewArtTakesTheCurrentStyleAndKeepsTheStyleSetOnIt) {
  HostPathStyle current{};
  ASSERT_EQ(style->getCurrentPathStyle(&current), kNoErr);
  HostArt made = 0;
  ASSERT_EQ(art->newArt(kArtPath, kPlaceInsideOnTop, doc.firstArtOfLayer(0), &made), kNoErr);
  EXPECT_EQ(*doc.art(made).style, fromHostStyle(current));

  // Turning the fill off leaves its colour in the record, so the style expected below still
  // carries the current fill colour. Whether to stroke is not touched either: the expected true
  // comes from the current style.
  current.fillPaint = 0;
  current.stroke = {kColorRGB, kColorFull, 0, 0};
  current.strokeWidth = 2;
  ASSERT_EQ(style->setPathStyle(made, &current), kNoErr);
  EXPECT_EQ(*doc.art(made).style, (PathStyle{false, doc.currentStyle().fillColor, true, {kColorFull, 0, 0}, 2}));

  // Each bad record starts again from the accepted one, so a single field is wrong and the refusal
  // can only come from it. A channel equal to kColorFull was accepted above; one more is too much.
  HostPathStyle bad = current;
  bad.stroke.green = kColorFull + 1;
  EXPECT_EQ(style->setPathStyle(made, &bad), kBadParameterErr);
  bad = current;
  bad.stroke.kind = 0;
  EXPECT_EQ(style->setPathStyle(made, &bad), kBadParameterErr);
  bad = current;
  bad.strokeWidth = -1;
  EXPECT_EQ(style->setPathStyle(made, &bad), kBadParameterErr);
  EXPECT_EQ(style->setPathStyle(doc.firstArtOfLayer(0), &current), kWrongTypeErr);
}

TEST_F(Suites, MemoryHandlesAndBlocks) {
  HostMemory handle = 0;
  ASSERT_EQ(memory->newHandle(204, &handle), kNoErr);
  uint32_t size = 0;
  ASSERT_EQ(memory->getHandleSize(handle, &size), kNoErr);
  EXPECT_EQ(size, 204u);
  void* data = nullptr;
  ASSERT_EQ(memory->getHandlePointer(handle, &data), kNoErr);
  // The memory of a new handle is cleared, so a caller may read it before writing.
  for (uint32_t i = 0; i < size; ++i) EXPECT_EQ(static_cast<unsigned char*>(data)[i], 0) << i;
  EXPECT_EQ(memory->disposeHandle(handle), kNoErr);
  EXPECT_EQ(memory->disposeHandle(handle), kNotFoundErr) << "disposed twice";
  EXPECT_EQ(memory->getHandleSize(handle, &size), kNotFoundErr);
  EXPECT_EQ(memory->newHandle(kMaxHandleSize + 1, &handle), kOutOfMemoryErr);
  // A failed newHandle also sets the handle to 0, replacing the stale value left from the disposed
  // one.
  EXPECT_EQ(handle, 0u);

  const auto* blocks = acquire<AIBlockSuite>(host, kAIBlockSuite, kAIBlockSuiteVersion);
  void* block = nullptr;
  ASSERT_EQ(blocks->allocateBlock(28, &block), kNoErr);
  int local = 0;
  // Only a pointer that the suite handed out can be disposed of: the address of a local is
  // refused, while null is accepted and does nothing.
  EXPECT_EQ(blocks->disposeBlock(&local), kBadParameterErr);
  EXPECT_EQ(blocks->disposeBlock(block), kNoErr);
  EXPECT_EQ(blocks->disposeBlock(nullptr), kNoErr);
}

TEST_F(Suites, ViewRedrawAndStartupNoticeReachTheFrontEnd) {
  const auto* view = acquire<AIDocumentViewSuite>(host, kAIDocumentViewSuite, kAIDocumentViewSuiteVersion);
  doc.setViewBounds({-10, 50, 90, -20});
  HostRect bounds{};
  ASSERT_EQ(view->getDocumentViewBounds(0, &bounds), kNoErr);
  EXPECT_EQ(bounds.left, -10);
  EXPECT_EQ(bounds.bottom, -20);
  // The one view has index 0, so index 1 is not found.
  EXPECT_EQ(view->getDocumentViewBounds(1, &bounds), kNotFoundErr);

  acquire<AIDocumentSuite>(host, kAIDocumentSuite, kAIDocumentSuiteVersion)->redrawDocument();
  EXPECT_EQ(front.redraws, 1);

  const auto* runtime = acquire<SPRuntimeSuite>(host, kSPRuntimeSuite, kSPRuntimeSuiteVersion);
  HostProcs procs{};
  ASSERT_EQ(runtime->getHostProcs(&procs), kNoErr);
  EXPECT_EQ(procs.startupNotify(kStartupNotifyStatus, "Initialising", procs.hostData), kNoErr);
  // An unknown kind of notice is refused, and so is a null hostData, which the callback needs in
  // order to work for its host.
  EXPECT_EQ(procs.startupNotify(1, "?", procs.hostData), kBadParameterErr);
  EXPECT_EQ(procs.startupNotify(kStartupNotifyStatus, "?", nullptr), kBadParameterErr);
  // The two refused calls above must show nothing, so the list holds the accepted notice alone.
  EXPECT_EQ(front.shown, std::vector<std::string>{"startup 2: Initialising"});
}

}  // namespace
}  // namespace tarquel::host
