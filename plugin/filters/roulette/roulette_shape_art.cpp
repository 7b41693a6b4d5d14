#include "plugin/filters/roulette/roulette_shape_art.h"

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

std::unique_ptr<KRouletteSelectedItem> readRouletteItem(HostArt art) {
  return std::make_unique<KRouletteSelectedItem>(anchorsOf(art), boundsOf(art));
}
