#include "plugin/filters/roulette/roulette_shapes.h"
#include "plugin/geometry/check.h"
#include "plugin/paths/path_art.h"

namespace {

KArray<HostPathSegment> anchorsOf(HostArt art) {
  bool closed = false;  // the chain is closed whatever the path object says
  return readSegments(art, closed);
}

}  // namespace

KRouletteSelectedItem::KRouletteSelectedItem(HostArt art) : KRouletteSelectedItem(anchorsOf(art), artBounds(art)) {}

void makeRouletteShape(const RouletteParams& params, KPathListR& destination) {
  if (params.curveType != kRouletteSelectedItem) {
    makeRouletteShape(params, nullptr, destination);
    return;
  }
  check(params.itemArt != 0);
  const KRouletteSelectedItem item(params.itemArt);
  makeRouletteShape(params, &item, destination);
}
