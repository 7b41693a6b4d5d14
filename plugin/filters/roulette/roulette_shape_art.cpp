#include "plugin/filters/roulette/roulette_shapes.h"
#include "plugin/geometry/check.h"
#include "plugin/paths/path_art.h"

namespace {

// Both check the handle: a constructor's arguments are read in either order, and a handle
// from the parameter record must name a path of this document before it is read.
KArray<HostPathSegment> anchorsOf(HostArt art) {
  checkDocumentPath(art);
  bool closed = false;  // the chain is closed whatever the path object says
  return readSegments(art, closed);
}

HostRect boundsOf(HostArt art) {
  checkDocumentPath(art);
  return artBounds(art);
}

}  // namespace

KRouletteSelectedItem::KRouletteSelectedItem(HostArt art) : KRouletteSelectedItem(anchorsOf(art), boundsOf(art)) {}

void makeRouletteShape(const RouletteParams& params, KPathListR& destination) {
  if (params.curveType != kRouletteSelectedItem) {
    makeRouletteShape(params, nullptr, destination);
    return;
  }
  check(params.itemArt != 0);
  const KRouletteSelectedItem item(params.itemArt);
  makeRouletteShape(params, &item, destination);
}
