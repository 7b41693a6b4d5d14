// Shared pieces of the host tests: a front end that collects what it is shown, suites taken
// straight from the host, and paths written as anchor lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/document.h"
#include "platform/host/front_end.h"
#include "platform/host/host.h"

namespace tarquel::host::testing {

class CollectingFrontEnd : public FrontEnd {
 public:
  void messageAlert(std::string_view text) override { shown.push_back("message: " + std::string(text)); }
  void errorAlert(std::string_view text) override { shown.push_back("error: " + std::string(text)); }
  void aboutBox(std::string_view, std::string_view text1, std::string_view text2) override {
    shown.push_back("about: " + std::string(text1) + "|" + std::string(text2));
  }
  void startupNotice(int32_t kind, std::string_view text) override {
    shown.push_back("startup " + std::to_string(kind) + ": " + std::string(text));
  }
  void redraw(const Document&) override { ++redraws; }

  std::vector<std::string> shown;
  int redraws = 0;
};

// The suite of that name and version from the host's registry; fails the test when missing.
template <typename Suite>
const Suite* acquire(Host& host, const char* name, int32_t version) {
  const void* suite = nullptr;
  EXPECT_EQ(host.suites().acquire(name, version, &suite), kNoErr) << name;
  return static_cast<const Suite*>(suite);
}

// A corner anchor with retracted handles.
inline HostPathSegment corner(float x, float y) { return {{x, y}, {x, y}, {x, y}, 1}; }

// A new path of the document's current layer with these anchors.
inline HostArt addPath(Document& document, const std::vector<HostPathSegment>& anchors,
                       bool closed = false, bool selected = false) {
  const HostArt path = document.newPath(document.firstArtOfLayer(0), selected);
  document.setSegmentCount(path, static_cast<int32_t>(anchors.size()));
  document.setSegments(path, 0, anchors);
  document.setClosed(path, closed);
  return path;
}

}  // namespace tarquel::host::testing
