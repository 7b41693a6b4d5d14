// The rolling shapes of Roulette: closed chains of Beziers in a small local frame of about
// unit size around the origin (y up). The circle and the crescent are fixed; the selected item
// is a path the user drew, normalised to fit a unit box and with its corners rounded.
#pragma once

#include <cstdint>

#include "platform/sdk/types.h"
#include "plugin/filters/roulette/roulette_params.h"
#include "plugin/geometry/bezier.h"
#include "plugin/paths/karray.h"
#include "plugin/paths/path_list.h"

class KRouletteDefs {
 public:
  KRouletteDefs() = default;
  virtual ~KRouletteDefs() = default;

  // The closed chain in order: each curve ends where the next starts, the last where the
  // first starts.
  const KArray<KBezier>& curves() const { return curves_; }

 protected:
  // Appends the n curves unchanged. Throws 1010 unless the first starts where the last ends
  // (within 0.00001 per axis).
  void addClosedChain(int32_t n, const KBezier* curves);

  KArray<KBezier> curves_;
};

// A circle of radius 0.5 about the origin, four curves counter-clockwise from (0.5, 0).
class KRouletteCircle : public KRouletteDefs {
 public:
  KRouletteCircle();
};

// A thin half ring bulging towards -x with rounded tips, eight curves.
class KRouletteCrescent : public KRouletteDefs {
 public:
  KRouletteCrescent();
};

// A path the user drew: one curve from each anchor to the next and from the last back to the
// first (so an open path is closed), moved and scaled so that its bounds fit a box of side 1
// centred on the origin; point-sized curves are left out; then its corners are rounded.
class KRouletteSelectedItem : public KRouletteDefs {
 public:
  // From the path's anchors and its bounds. Throws kBadParameterCode when the bounds have no
  // extent (the scale would be infinite) or when every curve collapses to a point (nothing is
  // left to roll), and 1010 as roundCorners does.
  KRouletteSelectedItem(const KArray<HostPathSegment>& anchors, HostRect bounds);
};

// Cuts off every corner of the closed chain (a join that is not smooth): the last tenth of
// the incoming curve's parameter range and the first tenth of the outgoing one, bridged by a
// curve that leaves and arrives along their tangents. Throws 1010 when a join is still not
// smooth afterwards.
void roundCorners(KArray<KBezier>& chain);

// Copies the shape of params.curveType into the empty destination, closed, dropping
// point-sized curves: 1 the circle, 2 the crescent, 3 the selected item given. Throws 1010
// when the destination is not empty, for another curveType, and for 3 without an item.
void makeRouletteShape(const RouletteParams& params, const KRouletteDefs* selectedItem, KPathListR& destination);
