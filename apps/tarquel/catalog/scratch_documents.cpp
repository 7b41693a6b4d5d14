/*
 * Builds small host documents in memory, each path by the same steps: newPath, segment count,
 * segments, closed flag, selection. The two-path document starts from the one-path document and
 * adds to it, so a change to the first line shows up in both.
 */
#include "apps/tarquel/catalog/scratch_documents.h"

namespace tarquel::cli {

host::Document scratchDocument() {
  host::Document document;
  const HostArt path = document.newPath(document.firstArtOfLayer(0), true);
  // The inner control points lie at 200/3 and 400/3, the thirds of the line, so the curve is
  // straight and evenly spaced.
  const HostPathSegment anchors[] = {{{0, 0}, {0, 0}, {200.0f / 3, 0}, 0},
                                     {{200, 0}, {400.0f / 3, 0}, {200, 0}, 0}};
  document.setSegmentCount(path, 2);
  document.setSegments(path, 0, anchors);
  document.setClosed(path, false);
  document.setSelected(path, true);
  return document;
}

host::Document twoPathDocument() {
  host::Document document = scratchDocument();
  const HostArt square = document.newPath(document.firstArtOfLayer(0), true);
  const HostPathSegment corners[] = {{{0, 20}, {0, 20}, {0, 20}, 1},
                                     {{20, 20}, {20, 20}, {20, 20}, 1},
                                     {{20, 40}, {20, 40}, {20, 40}, 1},
                                     {{0, 40}, {0, 40}, {0, 40}, 1}};
  document.setSegmentCount(square, 4);
  document.setSegments(square, 0, corners);
  document.setClosed(square, true);
  document.setSelected(square, true);
  return document;
}

}  // namespace tarquel::cli
