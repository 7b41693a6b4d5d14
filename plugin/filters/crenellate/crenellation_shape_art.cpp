/*
 * Builds the shape from the parameter block alone: kinds other than 8 go to the three-argument
 * overload without anchors, while kind 8 first has its path object checked and its anchors read
 * from the document.
 */
#include "plugin/filters/crenellate/crenellation_shape_art.h"

#include "plugin/filters/crenellate/crenellation_shapes.h"
#include "plugin/geometry/check.h"
#include "plugin/paths/path_art.h"

namespace {

KArray<HostPathSegment> anchorsOf(HostArt art) {
  checkDocumentPath(art);
  bool closed = false;  // only the open chain is used
  return readSegments(art, closed);
}

}  // namespace

void makeCrenellationShape(const CrenellateParams& params, KPathList& target) {
  if (params.crenellateType != kCrenellateSelectedPath) {
    makeCrenellationShape(params, nullptr, target);
    return;
  }
  check(params.userPath != 0);
  copyCrenellationShape(KCrenellationSelectedPath(anchorsOf(params.userPath), params), target);
}
