/*
 * Ties each recordable action to its filter number and to the typed keys its values are stored
 * under. The data is constant, so lookups share no changing state and need no set-up call.
 * recorded_values.cpp finds an event by filter number, then walks its keys by index beside the
 * field offsets in filter_table.cpp. A key list here and its offset list there must therefore
 * change together.
 */
#include "plugin/host/action_table.h"

#include "plugin/filters/straighten/straighten_params.h"

namespace {
constexpr uint32_t kLong = kActionTypeLong;
constexpr uint32_t kReal = kActionTypeReal;
constexpr uint32_t kBool = kActionTypeBool;

// Position decides which record field a key carries: the first key, a long, pairs with the first
// entry of kCrenellateFields, crenellateType. The type must also fit that field, since it selects
// how many bytes are copied.
constexpr ActionKey kCrenellateKeys[] = {
    {HOST_FOURCC('c', 'r', 'c', 'i'), kLong, 33}, {HOST_FOURCC('c', 'r', 'l', 'n'), kReal, 34},
    {HOST_FOURCC('c', 'r', 's', 'x'), kReal, 35}, {HOST_FOURCC('c', 'r', 's', 'y'), kReal, 36},
    {HOST_FOURCC('c', 'r', 'k', 'x'), kReal, 37}, {HOST_FOURCC('c', 'r', 'o', 'x'), kReal, 38},
    {HOST_FOURCC('c', 'r', 's', 'm'), kLong, 39}, {HOST_FOURCC('c', 'r', 'm', 'i'), kReal, 40},
    {HOST_FOURCC('c', 'r', 'v', 'x'), kBool, 41}, {HOST_FOURCC('c', 'r', 'x', 'e'), kReal, 42},
    {HOST_FOURCC('c', 'r', 'v', 'y'), kBool, 43}, {HOST_FOURCC('c', 'r', 'y', 'e'), kReal, 44},
    {HOST_FOURCC('c', 'r', 'v', 'k'), kBool, 45}, {HOST_FOURCC('c', 'r', 'k', 'e'), kReal, 46},
};
constexpr ActionKey kRoughenKeys[] = {
    {HOST_FOURCC('p', 'n', 's', 'z'), kReal, 24}, {HOST_FOURCC('p', 'n', 'd', 't'), kReal, 25},
    {HOST_FOURCC('p', 'n', 'a', 't'), kLong, 26}, {HOST_FOURCC('p', 'n', 'o', 'a'), kReal, 27},
    {HOST_FOURCC('p', 'n', 'c', 'v'), kBool, 28}, {HOST_FOURCC('p', 'n', 's', 'm'), kBool, 29},
};
constexpr ActionKey kRouletteKeys[] = {
    {HOST_FOURCC('r', 'o', 's', 'z'), kReal, 2}, {HOST_FOURCC('r', 'o', 'f', 'p'), kBool, 3},
    {HOST_FOURCC('r', 'o', 'c', 'i'), kLong, 4}, {HOST_FOURCC('r', 'o', 'p', 'r'), kBool, 5},
    {HOST_FOURCC('r', 'o', 'p', 'l'), kReal, 6}, {HOST_FOURCC('r', 'o', 'p', 'x'), kReal, 7},
    {HOST_FOURCC('r', 'o', 'p', 'y'), kReal, 8}, {HOST_FOURCC('r', 'o', 'r', 'e'), kLong, 9},
    {HOST_FOURCC('r', 'o', 's', 'p'), kReal, 10},
};
constexpr ActionKey kSimplifyKeys[] = {{HOST_FOURCC('s', 'm', 'p', 'e'), kReal, 15}};
constexpr ActionKey kSmoothKeys[] = {{HOST_FOURCC('s', 'm', 't', 'h'), kReal, 17}};
// The only key with its own scale and unit; the other keys keep the defaults of 1 and
// kActionUnitNone.
constexpr ActionKey kStraightenKeys[] = {{HOST_FOURCC('s', 't', 'd', 'g'), kReal, 19, kStraightenPercent, kActionUnitAngle}};
}  // namespace

// Reverse path has an empty key list, so its recorded action carries the filter number alone.
const ActionEvent kActionEvents[7] = {
    {"ai_plugin_tarquel_crenellate", 32, kCrenellateNumber, kCrenellateKeys},
    {"ai_plugin_tarquel_polarnoise", 23, kRoughenNumber, kRoughenKeys},
    {"ai_plugin_tarquel_reversepath", 12, kReversePathNumber, {}},
    {"ai_plugin_tarquel_roulette", 1, kRouletteNumber, kRouletteKeys},
    {"ai_plugin_tarquel_simplify", 14, kSimplifyNumber, kSimplifyKeys},
    {"ai_plugin_tarquel_smooth", 16, kSmoothNumber, kSmoothKeys},
    {"ai_plugin_tarquel_straighten", 18, kStraightenNumber, kStraightenKeys},
};

// The result points into the constant table, so callers may keep it and must not free it.
const ActionEvent* actionEventFor(int32_t filterNumber) {
  for (const ActionEvent& e : kActionEvents) {
    if (e.filterNumber == filterNumber) return &e;
  }
  return nullptr;
}
