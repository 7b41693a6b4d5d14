// What a run did to the shapes it found selected, in words for the tool's messages: why a run
// failed, which shapes it changed, and why each of the others came back as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/common/isolation.h"
#include "apps/common/play_outcome.h"
#include "platform/host/document.h"
#include "platform/svg/segment_array.h"

namespace tarquel::cli {

class Drawing;

// The selected paths of a document as a run began, their anchors shared rather than copied:
// after the run, which shapes it changed and why the others came back as they were.
class SelectionBefore {
 public:
  // The paths selected in document, the one drawing was last opened into.
  SelectionBefore(const host::Document& document, const Drawing& drawing);

  // How many shapes are selected, and the first of them in the file's order (when there is one).
  size_t shapeCount() const { return shapeCount_; }
  size_t firstShape() const { return paths_.front().shape; }
  // The shapes of the selection that document holds as they were, each with why, in the
  // file's order; those of left (which a failure left) are not among them:
  // - every selected path of it has fewer than two anchors, which no filter works on;
  //   or all its anchors and handles lie on one point: a path of no length;
  // - none was written: the filter wrote no result, as for a result that shrinks to a point;
  // - each was written with the anchors it had: the filter's result is the path as it was.
  std::vector<LeftShape> unchanged(const host::Document& document, const std::vector<LeftShape>& left) const;

 private:
  // Small, as a drawing may hold millions.
  struct Path {
    svg::SegmentArray segments;
    HostArt art;
    uint32_t shape : 31;
    uint32_t closed : 1;
  };
  std::vector<Path> paths_;  // in the file's order
  size_t shapeCount_ = 0;
};

// What a run that succeeded did, for the count of its messages: "changed 67 of the 69 selected
// shapes", "changed all 3 selected shapes", "changed nothing: none of the 3 selected shapes".
std::string changedText(size_t selected, size_t changed);

}  // namespace tarquel::cli
