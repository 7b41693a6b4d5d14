// VCrenellate: "Crenellate..." replaces the selected stretches of each selected path by a row
// of repeated shapes that follow the path. A stretch is a run of selected curves joined
// smoothly; it is divided into equal cells about `distance` long, and in every cell the
// shape's unit cell is laid along the path, heights standing out along the path's left
// normal. Curves that are not selected stay as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/sdk/types.h"
#include "plugin/filters/crenellate/crenellate_params.h"
#include "plugin/paths/karray.h"
#include "plugin/paths/path_list.h"
#include "plugin/paths/path_selection.h"

class VCrenellate {
 public:
  // The most cells and copied curves one path may have. Each leaves at least one curve, and
  // merging straight runs on writing at most halves them, so a path of more could never be
  // written into a path object of 8191 anchors.
  static constexpr int64_t kMaxCells = 2 * 8191;
  // The most points one path samples: arc-length table entries of its stretches and of the
  // bent pieces of its cells, plus the curves of the cells' shapes. A result that a path object
  // can hold (some 4,000 cells of four curves) takes a few hundred thousand; every sample is
  // fitted too, which on shapes far wider than their cells takes some microseconds each: all
  // of them together take under half a second. Beyond the dialog's scales and skews (tiny
  // cells or huge shapes from an edited action) a path may sample only kWorkBeyondDialog
  // times what its cells would with the nearest ones the dialog offers, and
  // kWorkAlwaysAllowed points more (work_budget.h).
  static constexpr int64_t kMaxSamples = int64_t{1} << 19;

  // Keeps the record. Throws kBadParameterCode when a float field is infinite or not a number.
  explicit VCrenellate(const CrenellateParams& params);

  const CrenellateParams& params() const { return params_; }

  // The anchors of the path used as the shape of kind 8 (the host step, crenellate_apply.h,
  // reads them from params().userPath). Without them kind 8 fails its internal check.
  void setUserPath(KArray<HostPathSegment> anchors) { userPath_ = std::move(anchors); }

  // The crenellated path. The walk starts at the first anchor of an open path, and at the first
  // corner of a closed one that has one, so that no stretch is cut at the arbitrary first
  // anchor of a closed path; stretches shorter than dontDoUnder are copied unchanged, and so
  // is every unselected curve. The closed flag is kept; an empty input gives an empty list.
  // Throws kPathTooLongCode, before any cell is laid, when the stretches' lengths give more
  // than kMaxCells cells and copied curves: the result could never be written. Throws
  // kTooMuchWorkCode, before anything is sampled past its bound, when the path would sample more
  // than kMaxSamples points, or beyond the dialog's scales and skews more than they allow
  // (lengths that are not finite included), and kBadParameterCode when a number of cells is
  // not a number (a distance of 0) or when a shape or the result has a coordinate that is not
  // finite. Throws 1010 for a shape kind outside 1 to 8, for kind 8 without a user path or with
  // one whose ends are closer than 5, and when the list has more curves than the selection has
  // Beziers.
  KPathList applyToList(const KPathList& in, const KPathSelectedList& sel) const;

 private:
  CrenellateParams params_;
  std::optional<KArray<HostPathSegment>> userPath_;
};
