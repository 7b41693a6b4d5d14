#include "plugin/host/filter_table.h"

#include <cstring>

#include "plugin/filters/cleanup/reverse_path.h"
#include "plugin/filters/cleanup/simplify.h"
#include "plugin/filters/cleanup/smooth.h"
#include "plugin/filters/cleanup/straighten.h"
#include "plugin/filters/roughen/polar_noise.h"

namespace {
// Where each record lives in the parameter block.
constexpr size_t kSimplifyOffset = 0;
constexpr size_t kSmoothOffset = 144;
constexpr size_t kStraightenOffset = 160;
constexpr size_t kRoughenOffset = 176;
static_assert(kRoughenOffset + sizeof(RoughenParams) == kParameterBlockSize);

template <typename Params>
Params recordFrom(const void* record) {
  Params p;
  std::memcpy(&p, record, sizeof p);
  return p;
}

template <typename Filter, typename Params>
void applyFilter(const void* record, const KArray<HostArt>& selection) {
  Filter filter(recordFrom<Params>(record));
  filter.apply(selection);
}

void applyReversePath(const void*, const KArray<HostArt>& selection) { VReversePath().apply(selection); }

// The record fields of each dictionary, in the order of the action's keys.
constexpr size_t kRoughenFields[] = {offsetof(RoughenParams, size),        offsetof(RoughenParams, detail),
                                     offsetof(RoughenParams, angleType),   offsetof(RoughenParams, angleOffset),
                                     offsetof(RoughenParams, centreVaries), offsetof(RoughenParams, smooth)};
constexpr size_t kSimplifyFields[] = {offsetof(SimplifyParams, error)};
constexpr size_t kSmoothFields[] = {offsetof(SmoothParams, radius)};
constexpr size_t kStraightenFields[] = {offsetof(StraightenParams, degree)};

// No dialog is wired in yet: a menu run keeps the parameters the block holds.
const FilterDescriptor kFilters[] = {
    {kRoughenNumber, &PluginGlobals::roughenFilter, kRoughenOffset, sizeof(RoughenParams), &kDefaultRoughenParams,
     kRoughenFields, nullptr, applyFilter<VPolarNoise, RoughenParams>, 3, nullptr},
    {kReversePathNumber, &PluginGlobals::reversePathFilter, 0, 0, nullptr, {}, nullptr, applyReversePath, 0, nullptr},
    {kSimplifyNumber, &PluginGlobals::simplifyFilter, kSimplifyOffset, sizeof(SimplifyParams),
     &kDefaultSimplifyParams, kSimplifyFields, nullptr, applyFilter<VSimplify, SimplifyParams>, 3, nullptr},
    {kSmoothNumber, &PluginGlobals::smoothFilter, kSmoothOffset, sizeof(SmoothParams), &kDefaultSmoothParams,
     kSmoothFields, nullptr, applyFilter<VSmooth, SmoothParams>, 3, nullptr},
    {kStraightenNumber, &PluginGlobals::straightenFilter, kStraightenOffset, sizeof(StraightenParams),
     &kDefaultStraightenParams, kStraightenFields, nullptr, applyFilter<VStraighten, StraightenParams>, 3, nullptr},
};
}  // namespace

const FilterDescriptor* filterByNumber(int32_t number) {
  for (const FilterDescriptor& f : kFilters) {
    if (f.number == number) return &f;
  }
  return nullptr;
}

const FilterDescriptor* findFilter(HostFilter filter, std::span<const FilterNumber> order) {
  for (FilterNumber number : order) {
    const FilterDescriptor* f = filterByNumber(number);
    if (f != nullptr && gGlobals->*(f->handle) == filter) return f;
  }
  return nullptr;
}

void fillDefaults(void* block) {
  for (const FilterDescriptor& f : kFilters) {
    if (f.recordSize > 0) std::memcpy(static_cast<char*>(block) + f.blockOffset, f.defaults, f.recordSize);
  }
}
