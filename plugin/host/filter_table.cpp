/*
 * Describes each filter to the message handlers as one row of data and function pointers, so they
 * can run any filter without knowing its parameter type. Templates bridge the gap: a row holds
 * untyped functions that copy raw bytes into the right parameter struct and pass it on. Rows are
 * found by number, or by comparing the host's handle with those in gGlobals, which must be set
 * first. The same rows supply the defaults for a new parameter block and the field offsets used
 * for recording.
 */
#include "plugin/host/filter_table.h"

#include <cstring>

#include "plugin/filters/crenellate/crenellate_apply.h"
#include "plugin/filters/crenellate/crenellate_params.h"
#include "plugin/filters/crenellate/crenellate_ui.h"
#include "plugin/filters/reverse_path/reverse_path_apply.h"
#include "plugin/filters/roughen/roughen_apply.h"
#include "plugin/filters/roughen/roughen_params.h"
#include "plugin/filters/roughen/roughen_ui.h"
#include "plugin/filters/roulette/roulette_apply.h"
#include "plugin/filters/roulette/roulette_params.h"
#include "plugin/filters/roulette/roulette_ui.h"
#include "plugin/filters/simplify/simplify_apply.h"
#include "plugin/filters/simplify/simplify_params.h"
#include "plugin/filters/simplify/simplify_ui.h"
#include "plugin/filters/smooth/smooth_apply.h"
#include "plugin/filters/smooth/smooth_params.h"
#include "plugin/filters/smooth/smooth_ui.h"
#include "plugin/filters/straighten/straighten_apply.h"
#include "plugin/filters/straighten/straighten_params.h"
#include "plugin/filters/straighten/straighten_ui.h"

namespace {
// Where each record lives in the parameter block.
constexpr size_t kSimplifyOffset = 0;
// Each offset is the previous one plus the previous record's size: 0 + 16 = 16, 16 + 72 = 88, 88 +
// 56 = 144, 144 + 16 = 160, 160 + 16 = 176. The last record takes 28 bytes and ends at 204.
constexpr size_t kCrenellateOffset = 16;
constexpr size_t kRouletteOffset = 88;
constexpr size_t kSmoothOffset = 144;
constexpr size_t kStraightenOffset = 160;
constexpr size_t kRoughenOffset = 176;
// These keep the records packed without gap or overlap. Adding a field to one struct stops the
// build until the later offsets, and the block size, follow.
static_assert(kCrenellateOffset == kSimplifyOffset + sizeof(SimplifyParams));
static_assert(kRouletteOffset == kCrenellateOffset + sizeof(CrenellateParams));
static_assert(kSmoothOffset == kRouletteOffset + sizeof(RouletteParams));
static_assert(kStraightenOffset == kSmoothOffset + sizeof(SmoothParams));
static_assert(kRoughenOffset == kStraightenOffset + sizeof(StraightenParams));
static_assert(kRoughenOffset + sizeof(RoughenParams) == kParameterBlockSize);

// Copying the bytes avoids reading a struct through a raw pointer that may not be aligned for it.
// This needs parameter structs that can be copied byte by byte.
template <typename Params>
Params recordFrom(const void* record) {
  Params p;
  std::memcpy(&p, record, sizeof p);
  return p;
}

// The filter's host step (its NAME_apply.h) on a typed copy of the record.
template <typename Params>
void applyFilter(const void* record, const KArray<HostArt>& selection) {
  applyToSelection(recordFrom<Params>(record), selection);
}

// Ignores the record, since this filter has no parameters: its row has offset 0 and size 0, so the
// pointer it gets may lead to another filter's bytes or be null.
void applyReversePath(const void*, const KArray<HostArt>& selection) { reverseSelection(selection); }

// Field and both values are fixed at compile time, so each use yields a plain function that fits
// the descriptor. Only a field equal to From changes; any other value is written back as it was.
template <typename Params, auto Field, int32_t From, int32_t To>
void replaceShape(void* record) {
  Params p = recordFrom<Params>(record);
  if (p.*Field == From) p.*Field = To;
  std::memcpy(record, &p, sizeof p);
}

// The record fields of each dictionary, in the order of the action's keys.
constexpr size_t kCrenellateFields[] = {
    offsetof(CrenellateParams, crenellateType), offsetof(CrenellateParams, distance),
    offsetof(CrenellateParams, scaleX),         offsetof(CrenellateParams, scaleY),
    offsetof(CrenellateParams, skewX),          offsetof(CrenellateParams, offsetX),
    offsetof(CrenellateParams, lineMode),       offsetof(CrenellateParams, dontDoUnder),
    offsetof(CrenellateParams, varyScaleX),     offsetof(CrenellateParams, scaleXEnd),
    offsetof(CrenellateParams, varyScaleY),     offsetof(CrenellateParams, scaleYEnd),
    offsetof(CrenellateParams, varySkewX),      offsetof(CrenellateParams, skewXEnd)};
// The six offsets pair with the six keys of kRoughenKeys by position. Before use only the two
// counts are compared, so swapping two entries would go unnoticed and put values into the wrong
// fields.
constexpr size_t kRoughenFields[] = {offsetof(RoughenParams, size),        offsetof(RoughenParams, detail),
                                     offsetof(RoughenParams, angleType),   offsetof(RoughenParams, angleOffset),
                                     offsetof(RoughenParams, centreVaries), offsetof(RoughenParams, smooth)};
// A byte offset carries no type: flip and ptOnRoulette must stay one byte wide, because their keys
// are Boolean and are copied as uint8_t.
constexpr size_t kRouletteFields[] = {offsetof(RouletteParams, size),     offsetof(RouletteParams, flip),
                                      offsetof(RouletteParams, curveType), offsetof(RouletteParams, ptOnRoulette),
                                      offsetof(RouletteParams, offset),   offsetof(RouletteParams, x),
                                      offsetof(RouletteParams, y),        offsetof(RouletteParams, repetitions),
                                      offsetof(RouletteParams, startPtOnCurve)};
constexpr size_t kSimplifyFields[] = {offsetof(SimplifyParams, error)};
constexpr size_t kSmoothFields[] = {offsetof(SmoothParams, radius)};
constexpr size_t kStraightenFields[] = {offsetof(StraightenParams, degree)};

// Row order does not affect lookup, as numbers are unique and findFilter follows the caller's
// order. Reverse path is the exception among the rows: no record, no defaults, no dialog and
// status 0.
const FilterDescriptor kFilters[] = {
    {kCrenellateNumber, &PluginGlobals::crenellateFilter, kCrenellateOffset, sizeof(CrenellateParams),
     &kDefaultCrenellateParams, kCrenellateFields, runFilterDialog<VCrenellateUI, CrenellateParams>,
     applyFilter<CrenellateParams>, 3,
     replaceShape<CrenellateParams, &CrenellateParams::crenellateType, kCrenellateSelectedPath, kCrenellateSpike>},
    {kRoughenNumber, &PluginGlobals::roughenFilter, kRoughenOffset, sizeof(RoughenParams), &kDefaultRoughenParams,
     kRoughenFields, runFilterDialog<VPolarNoiseUI, RoughenParams>, applyFilter<RoughenParams>, 3, nullptr},
    {kReversePathNumber, &PluginGlobals::reversePathFilter, 0, 0, nullptr, {}, nullptr, applyReversePath, 0, nullptr},
    {kRouletteNumber, &PluginGlobals::rouletteFilter, kRouletteOffset, sizeof(RouletteParams),
     &kDefaultRouletteParams, kRouletteFields, runFilterDialog<VRouletteUI, RouletteParams>,
     applyFilter<RouletteParams>, 3,
     replaceShape<RouletteParams, &RouletteParams::curveType, kRouletteSelectedItem, kRouletteCircle>},
    {kSimplifyNumber, &PluginGlobals::simplifyFilter, kSimplifyOffset, sizeof(SimplifyParams),
     &kDefaultSimplifyParams, kSimplifyFields, runFilterDialog<VSimplifyUI, SimplifyParams>, applyFilter<SimplifyParams>, 3, nullptr},
    {kSmoothNumber, &PluginGlobals::smoothFilter, kSmoothOffset, sizeof(SmoothParams), &kDefaultSmoothParams,
     kSmoothFields, runFilterDialog<VSmoothUI, SmoothParams>, applyFilter<SmoothParams>, 3, nullptr},
    {kStraightenNumber, &PluginGlobals::straightenFilter, kStraightenOffset, sizeof(StraightenParams),
     &kDefaultStraightenParams, kStraightenFields, runFilterDialog<VStraightenUI, StraightenParams>, applyFilter<StraightenParams>, 3, nullptr},
};
}  // namespace

// Takes a plain integer because the number may come from a recorded action; one that matches no
// row gives null, which doAction treats as nothing to do.
const FilterDescriptor* filterByNumber(int32_t number) {
  for (const FilterDescriptor& f : kFilters) {
    if (f.number == number) return &f;
  }
  return nullptr;
}

// Requires gGlobals to be set; filterMessage returns early when it is null. A filter left out of
// the order is not found even if its handle matches.
const FilterDescriptor* findFilter(HostFilter filter, std::span<const FilterNumber> order) {
  for (FilterNumber number : order) {
    const FilterDescriptor* f = filterByNumber(number);
    // The row stores which member of PluginGlobals to look at, not the handle itself, because
    // handles are known only after start-up.
    if (f != nullptr && gGlobals->*(f->handle) == filter) return f;
  }
  return nullptr;
}

// The block must have room for kParameterBlockSize bytes. As the records are packed, the copies
// together set every byte of it.
void fillDefaults(void* block) {
  for (const FilterDescriptor& f : kFilters) {
    // The size test skips reverse path, whose defaults pointer is null.
    if (f.recordSize > 0) std::memcpy(static_cast<char*>(block) + f.blockOffset, f.defaults, f.recordSize);
  }
}
