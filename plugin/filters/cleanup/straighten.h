// VStraighten: "Straighten..." turns both handles of every selected curve towards the curve's
// chord by a fraction of the angle between them, and shortens them by the same fraction.
// At 0 nothing changes; at 1 every selected curve becomes a straight line. Anchors never move.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/sdk/types.h"
#include "plugin/paths/karray.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

// The parameters of "Straighten...", as the host's parameter block keeps them.
struct StraightenParams {
  float degree;     // fraction of straightening, 0 to 1; the dialog shows it as a percentage
  uint8_t preview;  // the dialog's preview box: 0 off, anything else on
  int32_t dialogX;  // the dialog's last position; -1 = not yet placed
  int32_t dialogY;
};
static_assert(sizeof(StraightenParams) == 16);
static_assert(offsetof(StraightenParams, preview) == 4 && offsetof(StraightenParams, dialogX) == 8 &&
              offsetof(StraightenParams, dialogY) == 12);

inline constexpr StraightenParams kDefaultStraightenParams{1.0f, 1, -1, -1};

class VStraighten {
 public:
  // Keeps the record. Throws kBadParameterCode unless degree lies in [0, 1]: a fraction
  // outside it would turn handles past the chord and flip them to the other side.
  explicit VStraighten(const StraightenParams& params);
  virtual ~VStraighten() = default;

  const StraightenParams& params() const { return params_; }

  // A copy of the path in which every selected curve is straightened and every other curve
  // copied exactly; curve i counts as selected when sel.isBezierSelected(i). The closed flag
  // is kept; a curve that collapses to a point is dropped. Throws 1010 when the list has more
  // curves than the selection has Beziers.
  KPathList applyToList(const KPathList& in, const KPathSelectedList& sel) const;

  // Straightens every path object of the selection, in order (selection_order.h): every path
  // is read and straightened, then written in order up to the first that failed, whose
  // failure is thrown. Throws the host's error codes and kPathTooLongCode.
  void apply(const KArray<HostArt>& selection) const;

 private:
  StraightenParams params_;
};
